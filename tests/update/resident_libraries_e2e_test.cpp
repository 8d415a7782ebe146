// The running program on a private desktop with a tray maps neither Qt Network nor the TLS and
// Kerberos libraries that come with it: not once it has started, and not after "Check for
// Updates...", whose check runs in the helper program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "tests/ui/tray_desktop.h"

namespace {

using e2e::kDeadline;
using e2e::waitUntil;

// The menu row of "Check for Updates...", in Down presses from the top.
constexpr int kCheckForUpdatesRow = 1;

bool isCheckOnlyLibrary(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  for (const char* library : {"libQt6Network.so", "libssl.so", "libcrypto.so", "libgssapi"}) {
    if (name.rfind(library, 0) == 0) {
      return true;
    }
  }
  return path.find("/plugins/tls/") != std::string::npos;
}

// The files of the check's libraries that `pid` has mapped, one a line; empty when none.
std::string checkLibrariesMapped(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  std::set<std::string> files;
  while (std::getline(maps, line)) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && isCheckOnlyLibrary(line.substr(path))) {
      files.insert(line.substr(path));
    }
  }
  std::string found;
  for (const std::string& file : files) {
    found += file + '\n';
  }
  return found;
}

bool readsMaps(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  return std::getline(maps, line) && !line.empty();
}

// The processes `pid` has started and not yet reaped, as the kernel lists them.
std::string childrenOf(pid_t pid) {
  const std::string id = std::to_string(pid);
  std::ifstream children("/proc/" + id + "/task/" + id + "/children");
  std::string list;
  std::getline(children, list);
  return list;
}

class ResidentLibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tray.start(), "");
    ASSERT_TRUE(tray.startProgram()) << tray.program().readAllErrors();
    ASSERT_TRUE(readsMaps(tray.program().pid()));
  }

  // The program's one window titled after it, an alert or the progress window.
  std::optional<xcb_window_t> shownWindow() {
    const std::vector<xcb_window_t> shown = tray.probe().windowsTitled("Pendulumware");
    if (shown.size() != 1)
      return std::nullopt;
    return shown[0];
  }

  ui_e2e::TrayDesktop tray;
};

TEST_F(ResidentLibrariesTest, NeitherAtRestNorAfterACheckForUpdates) {
  const pid_t program = tray.program().pid();
  EXPECT_EQ(checkLibrariesMapped(program), "");

  ASSERT_TRUE(tray.openTrayMenu() && tray.chooseRow(kCheckForUpdatesRow));
  // The outcome is up once the helper has ended and the program has handled its report.
  std::optional<xcb_window_t> outcome;
  ASSERT_TRUE(waitUntil(
      [&] {
        return childrenOf(program).empty() && tray.desktop().waitUntilProgramCaughtUp() &&
               (outcome = shownWindow()).has_value();
      },
      kDeadline));
  EXPECT_EQ(checkLibrariesMapped(program), "");

  ASSERT_TRUE(tray.desktop().activate(*outcome) && tray.press("Return"));
  ASSERT_TRUE(
      waitUntil([&] { return tray.probe().windowsTitled("Pendulumware").empty(); }, kDeadline));
  ASSERT_TRUE(tray.desktop().waitUntilProgramCaughtUp());
  EXPECT_TRUE(tray.program().running());
  EXPECT_EQ(checkLibrariesMapped(program), "");
}

}  // namespace
