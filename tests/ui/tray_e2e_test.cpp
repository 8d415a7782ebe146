// The program's tray icon, menu and preferences window on a private desktop with openbox and a
// tray host, driven with xdotool as a user would drive them.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ui/tray_desktop.h"

namespace {

using e2e::kDeadline;
using e2e::waitUntil;
using ui_e2e::TrayDesktop;

// X key codes of the keys the shortcut tests use.
constexpr xcb_keycode_t kW = 25;
constexpr xcb_keycode_t kK = 45;
constexpr uint16_t kControl = XCB_MOD_MASK_CONTROL;
constexpr uint16_t kControlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;

// Where the preferences window's controls are, in the window's top-left coordinates: the model's
// frames flipped in a window 210 high.
constexpr int kRecorderLeft = 160, kRecorderTop = 210 - 150 - 30;
constexpr int kRecorderX = kRecorderLeft + 100, kRecorderY = kRecorderTop + 15;
constexpr int kCheckboxX = 24 + 8, kCheckboxY = 210 - 78 - 11;

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tray.start(), "");
    ASSERT_TRUE(tray.startProgram()) << tray.program().readAllErrors();
  }

  // Opens the preferences window through the menu and waits until it is active.
  xcb_window_t openPreferences() {
    EXPECT_TRUE(tray.choosePreferences());
    std::optional<xcb_window_t> window;
    EXPECT_TRUE(waitUntil(
        [&] {
          window = tray.preferencesWindow();
          return window && tray.probe().activeWindow() == *window;
        },
        kDeadline));
    return window.value_or(XCB_WINDOW_NONE);
  }

  bool windowGone() {
    return waitUntil([&] { return tray.preferencesWindowCount() == 0; }, kDeadline);
  }

  bool settingsHold(const std::string& line) {
    return waitUntil([&] { return tray.settingsText().find(line) != std::string::npos; },
                     kDeadline);
  }

  // Starts a recording and waits until the program watches the keyboard for it: the recorder is
  // drawn anew once the program has taken the click, and by then it watches the keyboard. A
  // recording that just ended may not be drawn yet; its end is waited for first.
  bool startRecording(xcb_window_t window) {
    const auto recorder = [&] {
      return tray.probe().windowPixels(window, kRecorderLeft, kRecorderTop, 200, 30);
    };
    std::string before;
    if (!waitUntil(
            [&] {
              before = recorder();
              return !before.empty() && before != recordingLook_;
            },
            kDeadline))
      return false;
    if (!tray.clickInWindow(window, kRecorderX, kRecorderY) ||
        !waitUntil([&] { return recorder() != before; }, kDeadline))
      return false;
    recordingLook_ = recorder();
    return true;
  }

  TrayDesktop tray;
  std::string recordingLook_;
};

TEST_F(Tray, TheIconIsEmbeddedInTheTrayAndTheMenuOpens) {
  const std::optional<xcb_window_t> icon = tray.trayIcon();
  ASSERT_TRUE(icon);
  const auto where = tray.absoluteGeometry(*icon);
  ASSERT_TRUE(where);
  EXPECT_GE(where->width, 16);
  EXPECT_TRUE(tray.openTrayMenu());
  EXPECT_TRUE(tray.press("Escape"));
}

TEST_F(Tray, PreferencesTwiceGivesOneWindowCentredWithoutResize) {
  const xcb_window_t window = openPreferences();
  ASSERT_NE(window, XCB_WINDOW_NONE);
  EXPECT_NE(openPreferences(), XCB_WINDOW_NONE);
  EXPECT_EQ(tray.preferencesWindowCount(), 1);
  const auto where = tray.absoluteGeometry(window);
  ASSERT_TRUE(where);
  EXPECT_EQ(where->width, 400);
  EXPECT_EQ(where->height, 210);
  EXPECT_NEAR(where->centreX(), 1280 / 2, 2);
  // The window manager offers no resizing and no maximising.
  const std::string allowed = tray.allowedActions(window);
  EXPECT_NE(allowed.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << allowed;
  EXPECT_EQ(allowed.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << allowed;
  EXPECT_EQ(allowed.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << allowed;
}

TEST_F(Tray, ARecordedShortcutIsStoredAndSwitchesWindowsInPlaceOfTheOldOne) {
  const xcb_window_t window = openPreferences();
  ASSERT_TRUE(startRecording(window));
  ASSERT_TRUE(tray.press("ctrl+shift+k"));
  EXPECT_TRUE(settingsHold("hotKeyCode=40"));
  EXPECT_TRUE(settingsHold("hotKeyModifiers=4608"));
  EXPECT_TRUE(
      waitUntil([&] { return tray.probe().keyGrabbedElsewhere(kK, kControlShift); }, kDeadline));
  EXPECT_FALSE(tray.probe().keyGrabbedElsewhere(kW, kControl));

  ASSERT_TRUE(tray.press("Return"));
  ASSERT_TRUE(windowGone());
  e2e::SampleClient a = tray.desktop().startXterm("window A");
  e2e::SampleClient b = tray.desktop().startXlogo();
  ASSERT_TRUE(tray.desktop().activate(a.window));
  ASSERT_TRUE(tray.desktop().activate(b.window));
  ASSERT_TRUE(tray.press("ctrl+shift+k"));
  EXPECT_TRUE(tray.desktop().waitForActive(a.window));
}

TEST_F(Tray, EscapeCancelsAndAPlainKeyKeepsRecordingSoReturnStaysWithTheRecorder) {
  const xcb_window_t window = openPreferences();
  ASSERT_TRUE(startRecording(window));
  ASSERT_TRUE(tray.press("a"));
  ASSERT_TRUE(tray.press("Return"));
  ASSERT_TRUE(tray.press("Escape"));
  // Escape ended the recording: Return now presses "Done". Had Return pressed it while
  // recording, Escape would have found no window.
  ASSERT_TRUE(tray.press("Return"));
  EXPECT_TRUE(windowGone());
  EXPECT_EQ(tray.settingsText().find("hotKeyCode"), std::string::npos);
  EXPECT_TRUE(tray.probe().keyGrabbedElsewhere(kW, kControl));
}

TEST_F(Tray, RecordingTheCurrentShortcutAgainRecordsItWithoutSwitching) {
  const xcb_window_t window = openPreferences();
  ASSERT_TRUE(startRecording(window));
  ASSERT_TRUE(tray.press("ctrl+w"));
  EXPECT_TRUE(settingsHold("hotKeyCode=13"));
  EXPECT_TRUE(settingsHold("hotKeyModifiers=4096"));
  // A second recording, handled after anything the first press could have started.
  ASSERT_TRUE(startRecording(window));
  ASSERT_TRUE(tray.press("ctrl+shift+k"));
  EXPECT_TRUE(settingsHold("hotKeyCode=40"));
  tray.probe().sync();
  EXPECT_EQ(tray.probe().activeWindow(), window);
}

TEST_F(Tray, KeyPressesSentToAnotherApplicationAreRecordedToo) {
  const xcb_window_t window = openPreferences();
  ASSERT_TRUE(startRecording(window));
  e2e::SampleClient a = tray.desktop().startXterm("window A");
  ASSERT_TRUE(tray.desktop().activate(a.window));
  ASSERT_TRUE(tray.press("ctrl+shift+k"));
  EXPECT_TRUE(settingsHold("hotKeyCode=40"));
  EXPECT_TRUE(settingsHold("hotKeyModifiers=4608"));
}

TEST_F(Tray, TheWindowsCloseButtonClosesIt) {
  openPreferences();
  ASSERT_EQ(tray.desktop().run({"wmctrl", "-c", "Pendulumware Preferences"}), 0);
  EXPECT_TRUE(windowGone());
  EXPECT_NE(openPreferences(), XCB_WINDOW_NONE);
}

TEST_F(Tray, TheCheckboxCreatesAndRemovesTheAutostartEntry) {
  const xcb_window_t window = openPreferences();
  const std::string entry = tray.autostartEntryPath();
  ASSERT_FALSE(std::filesystem::exists(entry));
  ASSERT_TRUE(tray.clickInWindow(window, kCheckboxX, kCheckboxY));
  EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(entry); }, kDeadline));
  ASSERT_TRUE(tray.clickInWindow(window, kCheckboxX, kCheckboxY));
  EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(entry); }, kDeadline));
}

TEST_F(Tray, QuitEndsTheProgramWithStatusZero) {
  ASSERT_TRUE(tray.openTrayMenu());
  ASSERT_TRUE(tray.chooseRow(3));
  EXPECT_EQ(tray.program().waitForExit(kDeadline), 0) << tray.program().readAllErrors();
}

TEST_F(Tray, QuitEndsTheProgramWithStatusZeroAlsoWithThePreferencesWindowOpen) {
  openPreferences();
  ASSERT_TRUE(tray.openTrayMenu());
  ASSERT_TRUE(tray.chooseRow(3));
  EXPECT_EQ(tray.program().waitForExit(kDeadline), 0) << tray.program().readAllErrors();
}

}  // namespace
