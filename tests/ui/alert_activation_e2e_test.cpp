// The program's alerts on a private desktop with a tray: a moment's question to the user, never a
// window that the shortcut goes back to. The preferences window is one like any other.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/ui/tray_desktop.h"

namespace {

using e2e::kDeadline;
using e2e::SampleClient;
using e2e::waitUntil;
using ui_e2e::TrayDesktop;

// The menu row of "Check for Updates...", in Down presses from the top.
constexpr int kCheckForUpdatesRow = 1;

class AlertsOnTheDesktop : public ::testing::Test {
 protected:
  // The windows are open before the program starts, so it has seen no activation yet.
  void SetUp() override {
    ASSERT_EQ(tray.start(), "");
    a = tray.desktop().startXterm("window A");
    b = tray.desktop().startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
    ASSERT_TRUE(tray.startProgram()) << tray.program().readAllErrors();
  }

  // The program's alert once one is shown: every alert is titled after the program, and has the
  // alerts' window role. An update check that takes longer than a moment (its helper starting on
  // a loaded or cold machine) shows its progress, "Checking for updates...", in a window of the
  // same title first; that one is no alert, and its Return would cancel the check.
  std::optional<xcb_window_t> shownAlert() {
    std::vector<xcb_window_t> alerts;
    for (xcb_window_t window : tray.probe().windowsTitled("Pendulumware")) {
      if (tray.isAlert(window))
        alerts.push_back(window);
    }
    if (alerts.size() != 1)
      return std::nullopt;
    return alerts[0];
  }

  // Waits for the alert, gives it the keyboard as the user would and closes it with Return.
  bool answerAlert() {
    std::optional<xcb_window_t> alert;
    return waitUntil([&] { return (alert = shownAlert()).has_value(); }, kDeadline) &&
           tray.desktop().activate(*alert) && tray.press("Return") &&
           waitUntil([&] { return tray.probe().windowsTitled("Pendulumware").empty(); }, kDeadline);
  }

  bool checkForUpdates() { return tray.openTrayMenu() && tray.chooseRow(kCheckForUpdatesRow); }

  // Answers the alert an update check ends with, once the check's helper process has ended: until
  // then the program may show its progress (a helper slower than a moment), which the answer
  // replaces. The program takes the ended helper and queues the answer before it answers the
  // next ping.
  bool answerUpdateCheck() {
    return tray.desktop().waitUntilProgramCaughtUp() &&
           waitUntil([&] { return !tray.programHasChildProcesses(); }, kDeadline) &&
           tray.desktop().waitUntilProgramCaughtUp() && answerAlert();
  }

  bool pressLandsOn(xcb_window_t window) {
    return tray.press("ctrl+w") && tray.desktop().waitForActive(window);
  }

  TrayDesktop tray;
  SampleClient a, b;
};

TEST_F(AlertsOnTheDesktop, AfterTheNothingTrackedAlertThePressAsksAgainUntilTwoWindowsWereActive) {
  ASSERT_TRUE(tray.press("ctrl+w"));
  ASSERT_TRUE(answerAlert());
  // The window in front before the alert is in front again; it is still the only one seen.
  ASSERT_TRUE(tray.desktop().activate(b.window));
  ASSERT_TRUE(tray.press("ctrl+w"));
  ASSERT_TRUE(answerAlert());
  ASSERT_TRUE(tray.desktop().activate(a.window));
  ASSERT_TRUE(tray.desktop().activate(b.window));
  EXPECT_TRUE(pressLandsOn(a.window));
  EXPECT_TRUE(pressLandsOn(b.window));
}

TEST_F(AlertsOnTheDesktop, AnUpdateCheckAnswerLeavesThePreviousWindowAsItWas) {
  ASSERT_TRUE(tray.desktop().activate(a.window));
  ASSERT_TRUE(tray.desktop().activate(b.window));
  ASSERT_TRUE(checkForUpdates());
  ASSERT_TRUE(answerUpdateCheck());
  ASSERT_TRUE(tray.desktop().activate(b.window));
  EXPECT_TRUE(pressLandsOn(a.window));
  EXPECT_TRUE(pressLandsOn(b.window));
}

TEST_F(AlertsOnTheDesktop, ThePreferencesWindowStaysAWindowToGoBackToAcrossAnAlert) {
  ASSERT_TRUE(tray.desktop().activate(a.window));
  ASSERT_TRUE(tray.choosePreferences());
  std::optional<xcb_window_t> preferences;
  ASSERT_TRUE(
      waitUntil([&] { return (preferences = tray.preferencesWindow()).has_value(); }, kDeadline));
  ASSERT_TRUE(tray.desktop().activate(*preferences));
  ASSERT_TRUE(checkForUpdates());
  ASSERT_TRUE(answerUpdateCheck());
  ASSERT_TRUE(tray.desktop().activate(*preferences));
  EXPECT_TRUE(pressLandsOn(a.window));
  EXPECT_TRUE(pressLandsOn(*preferences));
  EXPECT_TRUE(pressLandsOn(a.window));
}

// An alert waits for nobody: the preferences window opened while one is up takes its keys
// (Tab, Space, Escape), and the alert is still there to answer afterwards.
TEST_F(AlertsOnTheDesktop, ThePreferencesOpenedWhileAnAlertIsUpTakeTheirKeys) {
  ASSERT_TRUE(tray.press("ctrl+w"));
  ASSERT_TRUE(waitUntil([&] { return shownAlert().has_value(); }, kDeadline));
  ASSERT_TRUE(tray.choosePreferences());
  std::optional<xcb_window_t> preferences;
  ASSERT_TRUE(
      waitUntil([&] { return (preferences = tray.preferencesWindow()).has_value(); }, kDeadline));
  ASSERT_TRUE(tray.desktop().activate(*preferences));
  ASSERT_TRUE(tray.press("Tab"));
  ASSERT_TRUE(tray.press("space"));
  EXPECT_TRUE(
      waitUntil([&] { return std::filesystem::exists(tray.autostartEntryPath()); }, kDeadline))
      << "Space on the login checkbox starts the program at login";
  ASSERT_TRUE(tray.press("Escape"));
  EXPECT_TRUE(waitUntil([&] { return tray.preferencesWindowCount() == 0; }, kDeadline));
  EXPECT_TRUE(shownAlert().has_value()) << "the alert is still up";
  EXPECT_TRUE(answerAlert());
}

}  // namespace
