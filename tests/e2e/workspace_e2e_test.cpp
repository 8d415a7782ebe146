// The shortcut with the previous window on another workspace, on window managers that bring such a
// window forward in different ways: openbox only marks it as demanding attention unless the
// workspace is switched first, IceWM switches there itself.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"

namespace e2e {

void PrintTo(WindowManager manager, std::ostream* out) {
  *out << windowManagerName(manager);
}

}  // namespace e2e

namespace {

using e2e::kDeadline;
using e2e::SampleClient;
using e2e::WindowManager;

constexpr xcb_keycode_t kWKey = 25;
constexpr uint32_t kOnEveryWorkspace = 0xFFFFFFFF;

std::string programPath() {
  if (const char* path = std::getenv("PENDULUM_PROGRAM"); path && *path)
    return path;
  return PENDULUM_PROGRAM_BUILT;
}

class Workspaces : public ::testing::TestWithParam<WindowManager> {
 protected:
  void SetUp() override {
    ASSERT_EQ(desktop.start(GetParam()), "");
    ASSERT_GE(probe().cardinal(probe().root(), "_NET_NUMBER_OF_DESKTOPS").value_or(0), 2u);
    a = desktop.startXterm("window A");
    b = desktop.startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
    startProgram();
  }

  // Starts the program and waits until it holds its shortcut, the last step of its launch.
  void startProgram() {
    e2e::ChildOptions options = desktop.childOptions();
    options.environment["XDG_CONFIG_HOME"] = config.file("config");
    options.environment["XDG_RUNTIME_DIR"] = config.file("runtime");
    mkdir(config.file("runtime").c_str(), 0700);
    options.captureOutput = true;
    ASSERT_TRUE(program.start({programPath()}, options)) << programPath();
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
          return !program.running() || probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL);
        },
        kDeadline));
    ASSERT_TRUE(program.running()) << program.readAllErrors();
  }

  e2e::XProbe& probe() { return desktop.probe(); }

  std::optional<uint32_t> currentWorkspace() {
    return probe().cardinal(probe().root(), "_NET_CURRENT_DESKTOP");
  }

  // Puts `window` on `workspace` (kOnEveryWorkspace: on all of them) and waits until the window
  // manager says it is there.
  bool moveToWorkspace(xcb_window_t window, uint32_t workspace) {
    const std::string target = workspace == kOnEveryWorkspace ? "-1" : std::to_string(workspace);
    return desktop.run({"xdotool", "set_desktop_for_window", std::to_string(window), target}) ==
               0 &&
           e2e::waitUntil([&] { return probe().cardinal(window, "_NET_WM_DESKTOP") == workspace; },
                          kDeadline);
  }

  bool showWorkspace(uint32_t workspace) {
    return desktop.run({"xdotool", "set_desktop", std::to_string(workspace)}) == 0 &&
           e2e::waitUntil([&] { return currentWorkspace() == workspace; }, kDeadline);
  }

  // Presses the shortcut once the program has caught up, and waits until `window` is active on
  // `workspace`.
  bool pressLandsOn(xcb_window_t window, uint32_t workspace) {
    return desktop.waitUntilProgramCaughtUp() && desktop.run({"xdotool", "key", "ctrl+w"}) == 0 &&
           e2e::waitUntil(
               [&] { return probe().activeWindow() == window && currentWorkspace() == workspace; },
               kDeadline);
  }

  e2e::PrivateDesktop desktop;
  e2e::TempFolder config;
  SampleClient a, b;
  e2e::ChildProcess program;
};

TEST_P(Workspaces, ThePressSwitchesToThePreviousWindowsWorkspaceAndBack) {
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(moveToWorkspace(b.window, 1));
  ASSERT_TRUE(showWorkspace(1));
  ASSERT_TRUE(desktop.activate(b.window));
  for (int i = 0; i < 4; ++i) {
    const bool toA = i % 2 == 0;
    ASSERT_TRUE(pressLandsOn(toA ? a.window : b.window, toA ? 0 : 1)) << "press " << i + 1;
  }
}

TEST_P(Workspaces, AWindowOnEveryWorkspaceIsBroughtForwardWhereTheUserIs) {
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(moveToWorkspace(a.window, kOnEveryWorkspace));
  ASSERT_TRUE(moveToWorkspace(b.window, 1));
  ASSERT_TRUE(showWorkspace(1));
  ASSERT_TRUE(desktop.activate(b.window));
  EXPECT_TRUE(pressLandsOn(a.window, 1));
  EXPECT_TRUE(pressLandsOn(b.window, 1));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Workspaces,
                         ::testing::Values(WindowManager::Openbox, WindowManager::IceWM),
                         [](const ::testing::TestParamInfo<WindowManager>& info) {
                           return e2e::windowManagerName(info.param);
                         });

}  // namespace
