// The switch back to the previous window: raise its application's first window, then activate
// the application; or explain that there is nothing to switch to yet.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "tests/test_support.h"

namespace {

// Drives a tracker against a simulated desktop and checks which window is raised, which
// application comes to the front and when the tracker's records change. An activation reaches the
// tracker only when the desktop is pumped, so tests activate, pump, press and often pump again. A
// press acts on the desktop at once but leaves the current and previous records alone until the
// resulting report is delivered. The fixture starts with two applications open and nothing
// activated, so each test builds the history it needs.
constexpr platform::ProcessId kAlpha = 100;
constexpr platform::ProcessId kBeta = 200;

class SwitchToPrevious : public ::testing::Test {
 protected:
  void SetUp() override {
    // Started before anything is launched, so no activation made by a test can come too early for
    // the tracker.
    tracker->start();
    desktop.launchApplication(kAlpha, "Alpha");
    alphaBack = desktop.openWindow(kAlpha);
    // The window opened last is listed first, so alphaFront is the one a press raises for Alpha.
    alphaFront = desktop.openWindow(kAlpha);
    desktop.launchApplication(kBeta, "Beta");
    betaWindow = desktop.openWindow(kBeta);
  }

  // Alpha previous, Beta current.
  void activateAlphaThenBeta() {
    desktop.activate(kAlpha);
    desktop.activate(kBeta);
    // One pump delivers both reports in order: Alpha becomes current, then Beta's report pushes it
    // to previous.
    desktop.pump();
  }

  // Both accessors return references into the tracker, so a call made after a pump reads the
  // rotated records.
  const std::optional<WindowInfo>& current() { return WindowTrackerProbe::current(*tracker); }
  const std::optional<WindowInfo>& previous() { return WindowTrackerProbe::previous(*tracker); }

  // Declared before the tracker, so the desktop is constructed first and outlives the fixture's
  // hold on the tracker.
  sim::Desktop desktop;
  std::shared_ptr<WindowTracker> tracker = WindowTrackerProbe::make();
  platform::WindowNumber alphaBack = 0, alphaFront = 0, betaWindow = 0;
};

TEST_F(SwitchToPrevious, WithoutAPreviousWindowExplainsInAnAlert) {
  desktop.activate(kAlpha);
  desktop.pump();
  for (int press = 0; press < 2; ++press) {
    tracker->toggleToPrevious();
    desktop.pump();  // the user answers the alert
  }
  ASSERT_EQ(desktop.shownAlerts().size(), 2u);
  for (const sim::ShownAlert& alert : desktop.shownAlerts()) {
    EXPECT_EQ(alert.headline, "Pendulumware");
    EXPECT_EQ(alert.body, "No previous window tracked yet. Switch to another app first.");
    EXPECT_TRUE(alert.buttons.empty());
  }
  EXPECT_TRUE(desktop.raisedWindows().empty());
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_FALSE(desktop.hasQueuedEvents());
  EXPECT_FALSE(previous());
}

TEST_F(SwitchToPrevious, APressWhileTheAlertIsOpenDoesNotStackASecondOne) {
  desktop.onAlertShown([&](const sim::ShownAlert&) { tracker->toggleToPrevious(); });
  tracker->toggleToPrevious();
  tracker->toggleToPrevious();
  EXPECT_EQ(desktop.shownAlerts().size(), 1u);
  desktop.pump();
  EXPECT_EQ(desktop.alertsOnScreen(), 0);
  tracker->toggleToPrevious();
  EXPECT_EQ(desktop.shownAlerts().size(), 2u) << "once dismissed, the next press explains again";
}

TEST_F(SwitchToPrevious, RaisesTheFirstWindowThenActivatesAndTheReportRotates) {
  activateAlphaThenBeta();
  tracker->toggleToPrevious();
  EXPECT_EQ(desktop.raisedWindows(), std::vector<platform::WindowNumber>{alphaFront});
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_EQ(previous()->pid, kAlpha) << "nothing changes until the activation is reported";

  // Delivering Alpha's report swaps the records, which is why the next press leads back to Beta.
  desktop.pump();
  EXPECT_EQ(current(), (WindowInfo{kAlpha, alphaFront, "Alpha"}));
  EXPECT_EQ(previous(), (WindowInfo{kBeta, betaWindow, "Beta"}));

  tracker->toggleToPrevious();
  desktop.pump();
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(current(), (WindowInfo{kBeta, betaWindow, "Beta"}));
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

TEST_F(SwitchToPrevious, RaisesTheFirstListedWindowNotTheRecordedOne) {
  desktop.activate(kAlpha);
  desktop.pump();
  // Alpha opens another window after its activation was recorded.
  const platform::WindowNumber newest = desktop.openWindow(kAlpha);
  // The record still names alphaFront, but the press asks for Alpha's windows afresh and takes the
  // first, now the newest.
  desktop.activate(kBeta);
  desktop.pump();
  ASSERT_EQ(previous(), (WindowInfo{kAlpha, alphaFront, "Alpha"}));
  tracker->toggleToPrevious();
  EXPECT_EQ(desktop.raisedWindows(), std::vector<platform::WindowNumber>{newest});
  EXPECT_EQ(desktop.windowOrder().front(), newest);
}

// Raising and activating are separate steps: an empty window list skips the first and leaves the
// second.
TEST_F(SwitchToPrevious, AnApplicationWithoutWindowsIsStillActivated) {
  activateAlphaThenBeta();
  desktop.closeWindow(alphaBack);
  desktop.closeWindow(alphaFront);
  tracker->toggleToPrevious();
  EXPECT_TRUE(desktop.raisedWindows().empty());
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
}

TEST_F(SwitchToPrevious, WithoutThePermissionNothingIsRaisedButTheApplicationActivates) {
  activateAlphaThenBeta();
  desktop.setTrusted(false);
  tracker->toggleToPrevious();
  EXPECT_TRUE(desktop.raisedWindows().empty());
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
}

// Only the first listed window is tried. In the second row 9999 does not exist, and the press does
// not fall back to alphaFront behind it.
TEST_F(SwitchToPrevious, UnusableWindowListsSkipTheRaiseOnly) {
  const std::pair<const char*, std::vector<platform::WindowNumber>> answers[] = {
      {"no windows listed, as when the desktop cannot answer", {}},
      {"the first listed window is gone before the raise", {9999, alphaFront}},
  };
  for (const auto& [what, windows] : answers) {
    SCOPED_TRACE(what);
    activateAlphaThenBeta();
    desktop.scriptProcessWindows(kAlpha, windows);
    // The desktop is shared by the rows, so each compares with the count before its own press.
    const auto raisedBefore = desktop.raisedWindows().size();
    tracker->toggleToPrevious();
    EXPECT_EQ(desktop.raisedWindows().size(), raisedBefore);
    EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
    desktop.activate(kBeta);
    desktop.pump();
  }
}

TEST_F(SwitchToPrevious, AQuitApplicationMakesThePressDoNothing) {
  activateAlphaThenBeta();
  desktop.quitApplication(kAlpha);
  tracker->toggleToPrevious();
  desktop.pump();
  EXPECT_TRUE(desktop.raisedWindows().empty());
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_TRUE(desktop.shownAlerts().empty());
  EXPECT_EQ(previous()->pid, kAlpha) << "the stale record stays until pushed out";
}

TEST_F(SwitchToPrevious, BetweenApplicationsAnotherWindowOfTheActiveOneIsNoActivation) {
  desktop.activate(kAlpha);
  desktop.pump();
  // Alpha's other window comes forward, and the desktop reports it.
  desktop.clickWindow(alphaBack);
  desktop.postActivationReport({kAlpha, "Alpha", alphaFront});
  desktop.pump();
  EXPECT_EQ(current(), (WindowInfo{kAlpha, alphaFront, "Alpha"})) << "the record of Alpha stays";
  EXPECT_FALSE(previous());
  tracker->toggleToPrevious();
  desktop.pump();
  EXPECT_EQ(desktop.shownAlerts().size(), 1u) << "nothing to switch to yet";
}

}  // namespace
