// The shortcut while one of the program's own windows has the focus: the preferences window is a
// window like any other, switched to and away from by every press.

#include <gtest/gtest.h>

#include "tests/ui/tray_desktop.h"

namespace {

using e2e::kDeadline;
using e2e::waitUntil;

class ShortcutInOwnWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tray.start(), "");
    ASSERT_TRUE(tray.startProgram()) << tray.program().readAllErrors();
    a = tray.desktop().startXterm("window A");
    b = tray.desktop().startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
    // The preferences window comes last, so it is the window before the next one activated.
    ASSERT_TRUE(tray.choosePreferences());
    ASSERT_TRUE(waitUntil(
        [&] {
          const std::optional<xcb_window_t> window = tray.preferencesWindow();
          preferences = window.value_or(XCB_WINDOW_NONE);
          return window && tray.probe().activeWindow() == *window;
        },
        kDeadline));
    ASSERT_TRUE(tray.desktop().waitUntilProgramCaughtUp());
  }

  bool pressLandsOn(xcb_window_t expected) {
    return tray.press("ctrl+w") && tray.desktop().waitForActive(expected);
  }

  ui_e2e::TrayDesktop tray;
  xcb_window_t preferences = XCB_WINDOW_NONE;
  e2e::SampleClient a, b;
};

TEST_F(ShortcutInOwnWindow, EveryPressSwitchesToAndAwayFromThePreferencesWindow) {
  ASSERT_TRUE(tray.desktop().activate(a.window));
  for (int i = 0; i < 5; ++i) {
    const xcb_window_t expected = i % 2 == 0 ? preferences : a.window;
    ASSERT_TRUE(pressLandsOn(expected)) << "press " << i + 1;
  }
  // Leaving the preferences window by hand, the first press goes back to it.
  ASSERT_TRUE(tray.desktop().activate(b.window));
  EXPECT_TRUE(pressLandsOn(preferences));
  EXPECT_TRUE(pressLandsOn(b.window));
}

TEST_F(ShortcutInOwnWindow, KeysLetGoOnlyOnceThePreferencesWindowHasTheFocusLeaveNoKeyHeld) {
  ASSERT_TRUE(tray.desktop().activate(a.window));
  ASSERT_TRUE(tray.desktop().waitUntilProgramCaughtUp());
  ASSERT_EQ(tray.desktop().run({"xdotool", "keydown", "ctrl+w"}), 0);
  ASSERT_TRUE(tray.desktop().waitForActive(preferences));
  ASSERT_TRUE(tray.desktop().waitUntilProgramCaughtUp());
  ASSERT_EQ(tray.desktop().run({"xdotool", "keyup", "w", "keyup", "ctrl"}), 0);
  // The next press, wherever the focus is, is a press of its own and no key held down.
  ASSERT_TRUE(tray.desktop().activate(b.window));
  EXPECT_TRUE(pressLandsOn(preferences));
}

// The shortcut's grab holds the keyboard until W comes up, so a menu a right click on the tray
// icon opens meanwhile cannot take it then (whether the click opens the menu at all depends on how
// soon Qt gets to it). Once W is up such a menu holds the keyboard and Escape closes it; no key
// stays held, and the menu opens as ever afterwards.
TEST_F(ShortcutInOwnWindow, AClickOnTheTrayIconWhileWIsDownLeavesNoKeyHeld) {
  ASSERT_TRUE(tray.desktop().activate(a.window));
  ASSERT_TRUE(tray.desktop().activate(b.window));
  ASSERT_EQ(tray.desktop().run({"xdotool", "keydown", "ctrl+w"}), 0);
  ASSERT_TRUE(tray.desktop().waitForActive(a.window));
  const std::optional<xcb_window_t> icon = tray.trayIcon();
  ASSERT_TRUE(icon);
  const std::optional<ui_e2e::Rect> where = tray.absoluteGeometry(*icon);
  ASSERT_TRUE(where);
  ASSERT_EQ(tray.desktop().run({"xdotool", "mousemove", std::to_string(where->centreX()),
                                std::to_string(where->centreY()), "click", "3"}),
            0);
  ASSERT_TRUE(tray.desktop().waitUntilProgramCaughtUp());
  const bool menuOpened = tray.menuShown();
  ASSERT_EQ(tray.desktop().run({"xdotool", "keyup", "w", "keyup", "ctrl"}), 0);
  ASSERT_TRUE(tray.desktop().waitUntilProgramCaughtUp());
  if (menuOpened) {
    ASSERT_TRUE(tray.probe().keyboardGrabbedElsewhere());
    ASSERT_TRUE(tray.press("Escape"));
    ASSERT_TRUE(waitUntil([&] { return !tray.menuShown(); }, kDeadline));
  }
  ASSERT_TRUE(waitUntil([&] { return !tray.probe().keyboardGrabbedElsewhere(); }, kDeadline));
  EXPECT_TRUE(pressLandsOn(b.window));
  ASSERT_TRUE(tray.openTrayMenu());
  ASSERT_TRUE(tray.press("Escape"));
  EXPECT_TRUE(waitUntil([&] { return !tray.menuShown(); }, kDeadline));
  EXPECT_TRUE(pressLandsOn(a.window));
}

}  // namespace
