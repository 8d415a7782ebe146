// The whole program between windows rather than applications: one process with two top-level
// windows, as a terminal server or a browser has, beside an xterm. In window mode the shortcut
// goes back to the very window in front before, wherever it went since; in the application mode,
// as ever, to the application in front before.

#include <gtest/gtest.h>

#include "tests/e2e/private_desktop.h"
#include "tests/e2e/program_launch.h"
#include "tests/e2e/temp_folder.h"

namespace {

using e2e::kDeadline;
using e2e::WindowManager;

class OneProcessWithTwoWindows : public ::testing::Test {
 protected:
  void startDesktop(WindowManager manager) {
    ASSERT_EQ(desktop.start(manager), "");
    a = desktop.startXterm("window A");
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    client = desktop.startWindowClient({"window W1", "window W2"});
    ASSERT_EQ(client.windows.size(), 2u);
    w1 = client.windows[0];
    w2 = client.windows[1];
  }

  // Starts the program with the mode stored in its settings file, as the preferences window
  // stores it.
  void startProgram(bool switchWindows) {
    if (switchWindows)
      e2e::writeFile(home.file("config/pendulumware/pendulumware.ini"),
                     "[General]\nswitchWindows=1\n");
    ASSERT_TRUE(e2e::startHoldingShortcut(program, desktop, e2e::programOptions(desktop, home)))
        << program.readAllErrors();
  }

  // Presses the shortcut once the program has handled every earlier activation, and waits until
  // `window` is active.
  bool pressLandsOn(xcb_window_t window) {
    return desktop.waitUntilProgramCaughtUp() && desktop.run({"xdotool", "key", "ctrl+w"}) == 0 &&
           desktop.waitForActive(window);
  }

  e2e::PrivateDesktop desktop;
  e2e::TempFolder home;
  e2e::SampleClient a;
  e2e::WindowsOfOneProcess client;
  xcb_window_t w1 = XCB_WINDOW_NONE, w2 = XCB_WINDOW_NONE;
  e2e::ChildProcess program;
};

class WindowMode : public OneProcessWithTwoWindows {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startDesktop(WindowManager::Openbox));
    ASSERT_NO_FATAL_FAILURE(startProgram(true));
  }
};

TEST_F(WindowMode, TheShortcutTogglesBetweenTwoWindowsOfOneProcess) {
  ASSERT_TRUE(desktop.activate(w1));
  ASSERT_TRUE(desktop.activate(w2));
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(pressLandsOn(i % 2 == 0 ? w1 : w2)) << "press " << i + 1;
}

TEST_F(WindowMode, AfterAThenW1ThenW2ThePressGoesToW1) {
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(w1));
  ASSERT_TRUE(desktop.activate(w2));
  EXPECT_TRUE(pressLandsOn(w1));
  EXPECT_TRUE(pressLandsOn(w2));
}

class WindowModeOnWindowManagers : public OneProcessWithTwoWindows,
                                   public ::testing::WithParamInterface<WindowManager> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startDesktop(GetParam()));
    ASSERT_NO_FATAL_FAILURE(startProgram(true));
  }
};

TEST_P(WindowModeOnWindowManagers, AMinimisedWindowAndOneOnAnotherWorkspaceComeBack) {
  ASSERT_TRUE(desktop.activate(w1));
  ASSERT_TRUE(desktop.activate(w2));
  ASSERT_TRUE(desktop.minimise(w1));
  ASSERT_TRUE(pressLandsOn(w1));
  EXPECT_TRUE(e2e::waitUntil([&] { return desktop.shownOnScreen(w1); }, kDeadline));

  // Now W2 is the previous window; it goes to the second workspace while the first is shown.
  ASSERT_TRUE(desktop.moveToWorkspace(w2, 1));
  ASSERT_EQ(desktop.currentWorkspace(), 0u);
  ASSERT_TRUE(pressLandsOn(w2));
  EXPECT_EQ(desktop.currentWorkspace(), 1u);
  EXPECT_TRUE(desktop.shownOnScreen(w2));
  ASSERT_TRUE(pressLandsOn(w1));
  EXPECT_EQ(desktop.currentWorkspace(), 0u);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowModeOnWindowManagers,
                         ::testing::Values(WindowManager::Openbox, WindowManager::IceWM),
                         [](const ::testing::TestParamInfo<WindowManager>& info) {
                           return e2e::windowManagerName(info.param);
                         });

class ApplicationMode : public OneProcessWithTwoWindows {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startDesktop(WindowManager::Openbox));
    ASSERT_NO_FATAL_FAILURE(startProgram(false));
  }
};

TEST_F(ApplicationMode, AfterAThenW1ThenW2ThePressGoesToA) {
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(w1));
  ASSERT_TRUE(desktop.activate(w2));
  EXPECT_TRUE(pressLandsOn(a.window));
  // Back to the application, with its front window.
  EXPECT_TRUE(pressLandsOn(w2));
}

}  // namespace
