// The shortcut with the previous window on another workspace, on window managers that bring such a
// window forward in different ways: openbox only marks it as demanding attention unless the
// workspace is switched first, IceWM switches there itself.

#include <gtest/gtest.h>

#include <optional>

#include "tests/e2e/private_desktop.h"
#include "tests/e2e/program_launch.h"
#include "tests/e2e/temp_folder.h"

namespace {

using e2e::kDeadline;
using e2e::kOnEveryWorkspace;
using e2e::SampleClient;
using e2e::WindowManager;

class Workspaces : public ::testing::TestWithParam<WindowManager> {
 protected:
  void SetUp() override {
    ASSERT_EQ(desktop.start(GetParam()), "");
    ASSERT_GE(probe().cardinal(probe().root(), "_NET_NUMBER_OF_DESKTOPS").value_or(0), 2u);
    a = desktop.startXterm("window A");
    b = desktop.startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
    ASSERT_TRUE(e2e::startHoldingShortcut(program, desktop, e2e::programOptions(desktop, config)))
        << program.readAllErrors();
  }

  e2e::XProbe& probe() { return desktop.probe(); }

  // Presses the shortcut once the program has caught up, and waits until `window` is active on
  // `workspace`.
  bool pressLandsOn(xcb_window_t window, uint32_t workspace) {
    return desktop.waitUntilProgramCaughtUp() && desktop.run({"xdotool", "key", "ctrl+w"}) == 0 &&
           e2e::waitUntil(
               [&] {
                 return probe().activeWindow() == window && desktop.currentWorkspace() == workspace;
               },
               kDeadline);
  }

  e2e::PrivateDesktop desktop;
  e2e::TempFolder config;
  SampleClient a, b;
  e2e::ChildProcess program;
};

TEST_P(Workspaces, ThePressSwitchesToThePreviousWindowsWorkspaceAndBack) {
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.moveToWorkspace(b.window, 1));
  ASSERT_TRUE(desktop.showWorkspace(1));
  ASSERT_TRUE(desktop.activate(b.window));
  for (int i = 0; i < 4; ++i) {
    const bool toA = i % 2 == 0;
    ASSERT_TRUE(pressLandsOn(toA ? a.window : b.window, toA ? 0 : 1)) << "press " << i + 1;
  }
}

TEST_P(Workspaces, AWindowOnEveryWorkspaceIsBroughtForwardWhereTheUserIs) {
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.moveToWorkspace(a.window, kOnEveryWorkspace));
  ASSERT_TRUE(desktop.moveToWorkspace(b.window, 1));
  ASSERT_TRUE(desktop.showWorkspace(1));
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
