// The preferences window destroyed from outside, as xdotool windowclose or a window manager
// killing it does: the program ends it as it ends a closed window.

#include <gtest/gtest.h>

#include "tests/ui/tray_desktop.h"

namespace {

using e2e::kDeadline;
using e2e::waitUntil;
using ui_e2e::TrayDesktop;

constexpr xcb_keycode_t kW = 25;
constexpr xcb_keycode_t kK = 45;
constexpr uint16_t kControl = XCB_MOD_MASK_CONTROL;
constexpr uint16_t kControlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// The recorder, in the window's top-left coordinates: its model frame flipped in a window 210 high.
constexpr int kRecorderLeft = 160, kRecorderTop = 210 - 150 - 30;

class PrefsWindowDestroyed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tray.start(), "");
    ASSERT_TRUE(tray.startProgram()) << tray.program().readAllErrors();
  }

  // Opens the preferences window through the menu and waits until it is active.
  xcb_window_t openPreferences() {
    if (!tray.choosePreferences())
      return XCB_WINDOW_NONE;
    std::optional<xcb_window_t> window;
    waitUntil(
        [&] {
          window = tray.preferencesWindow();
          return window && tray.probe().activeWindow() == *window;
        },
        kDeadline);
    return window.value_or(XCB_WINDOW_NONE);
  }

  // Clicks the recorder and waits until it is drawn anew: by then the program watches the
  // keyboard for the recording.
  bool startRecording(xcb_window_t window) {
    const auto recorder = [&] {
      return tray.probe().windowPixels(window, kRecorderLeft, kRecorderTop, 200, 30);
    };
    std::string before;
    if (!waitUntil([&] { return !(before = recorder()).empty(); }, kDeadline))
      return false;
    return tray.clickInWindow(window, kRecorderLeft + 100, kRecorderTop + 15) &&
           waitUntil([&] { return recorder() != before; }, kDeadline);
  }

  TrayDesktop tray;
};

TEST_F(PrefsWindowDestroyed, TheRecordingEndsAndPreferencesOpensANewWindow) {
  const xcb_window_t window = openPreferences();
  ASSERT_NE(window, XCB_WINDOW_NONE);
  ASSERT_TRUE(startRecording(window));

  ASSERT_EQ(tray.desktop().run({"xdotool", "windowclose", std::to_string(window)}), 0);
  ASSERT_TRUE(waitUntil([&] { return tray.preferencesWindowCount() == 0; }, kDeadline));

  // A combination typed in another application afterwards is no recording's.
  e2e::SampleClient terminal = tray.desktop().startXterm("terminal");
  ASSERT_TRUE(tray.desktop().activate(terminal.window));
  ASSERT_TRUE(tray.press("ctrl+shift+k"));
  ASSERT_TRUE(tray.desktop().waitUntilProgramCaughtUp());
  EXPECT_EQ(tray.settingsText().find("hotKeyCode"), std::string::npos) << tray.settingsText();
  EXPECT_TRUE(tray.probe().keyGrabbedElsewhere(kW, kControl));
  EXPECT_FALSE(tray.probe().keyGrabbedElsewhere(kK, kControlShift));

  const xcb_window_t reopened = openPreferences();
  EXPECT_NE(reopened, XCB_WINDOW_NONE);
  EXPECT_NE(reopened, window);

  // Nothing of the destroyed window is left behind: under the sanitizers a leak or a stale widget
  // makes the exit fail.
  ASSERT_TRUE(tray.openTrayMenu());
  ASSERT_TRUE(tray.chooseRow(3));
  EXPECT_EQ(tray.program().waitForExit(kDeadline), 0) << tray.program().readAllErrors();
}

}  // namespace
