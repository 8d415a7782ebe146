// One module of the X11 desktop changes the X server; the others, and the shared Qt interface,
// only read. A request that changes state and is made elsewhere would escape the checks and
// roll-backs done there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The xcb requests that change the server: selections, grabs, windows, properties, focus, event
// masks, the keyboard's state and mapping.
const std::regex kServerWrite(
    R"(\bxcb_(change_window_attributes|grab_\w+|ungrab_\w+|send_event|configure_window|)"
    R"(create_window|destroy_window|map_window|unmap_window|reparent_window|change_property|)"
    R"(delete_property|set_selection_owner|convert_selection|set_input_focus|warp_pointer|)"
    R"(change_keyboard_mapping|set_modifier_mapping|input_xi_select_events|)"
    R"(input_xi_query_version|input_xi_grab_device|xkb_select_events|xkb_latch_lock_state|)"
    R"(test_fake_input)\w*\s*\()");

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ServerWrites, OnlyTheirModuleChangesTheServer) {
  const fs::path root = fs::path(PENDULUM_SOURCE_DIR) / "platform";
  const fs::path owner = root / "x11/server_writes.cpp";
  std::vector<std::string> offenders;
  // The shared Qt interface reads Qt's X connection too, when there is one.
  for (const char* folder : {"x11", "qt"}) {
    ASSERT_TRUE(fs::is_directory(root / folder)) << root / folder;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      if (!entry.is_regular_file() || path == owner ||
          (path.extension() != ".cpp" && path.extension() != ".h"))
        continue;
      const std::string text = readAll(path);
      for (auto it = std::sregex_iterator(text.begin(), text.end(), kServerWrite);
           it != std::sregex_iterator(); ++it) {
        offenders.push_back(fs::relative(path, root).string() + ": " + it->str());
      }
    }
  }
  EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}

}  // namespace
