// Requests from other processes (`pendulumware --toggle`, `--preferences`, `--quit`) reaching the
// running program through the desktop's control channel: each does what the shortcut or the
// tray menu's row does.
#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "tests/program_on_desktop.h"

namespace {

using sim::ControlRequest;

// Each test starts the program on a simulated desktop, hands it a request and checks what the
// desktop recorded: the front application, window order, alerts, updaters and stored values.
// send() pumps the desktop after the request, so its effects can be checked as soon as it returns.
// Two tests call sendControlRequest directly: one before start(), where the request must fail, and
// one for Quit, which has to post something between the request and the pump.
class ControlRequests : public ProgramOnDesktop {
 protected:
  void send(ControlRequest request) {
    // A failed assertion leaves only send(), without the pump; the test that called it goes on.
    ASSERT_TRUE(desktop.sendControlRequest(request)) << "the program serves no requests";
    desktop.pump();
  }
};

TEST_F(ControlRequests, AreServedOnceFromTheStartOfTheLaunchBeforeAnythingIsShown) {
  EXPECT_FALSE(desktop.sendControlRequest(ControlRequest::Toggle)) << "no program runs yet";
  start();
  EXPECT_EQ(desktop.controlChannelServings(), 1);
  EXPECT_EQ(desktop.trayIconsWhenServed(), 0u)
      << "a copy that leaves on finding another must not have shown its tray icon";
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

TEST_F(ControlRequests, ToggleSwitchesBackAndForthAsTheShortcutDoes) {
  start();
  // Leaves Alpha in front with Beta as the window before it, so the first Toggle goes to Beta and
  // the second comes back to Alpha.
  visitBetaThenAlpha();
  send(ControlRequest::Toggle);
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(desktop.windowOrder().front(), betaWindow);
  send(ControlRequest::Toggle);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_EQ(desktop.raisedWindows(),
            (std::vector<platform::WindowNumber>{betaWindow, alphaWindow}));
  EXPECT_EQ(desktop.hotKeyEventsSent(), 0) << "no key was involved";
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

TEST_F(ControlRequests, ToggleWithNothingTrackedExplainsInTheAlert) {
  start();
  send(ControlRequest::Toggle);
  ASSERT_EQ(desktop.shownAlerts().size(), 1u);
  EXPECT_EQ(desktop.shownAlerts()[0].body,
            "No previous window tracked yet. Switch to another app first.");
  EXPECT_TRUE(desktop.raisedWindows().empty());
}

TEST_F(ControlRequests, ShowPreferencesOpensTheOneWindowAndBringsItForwardAgain) {
  start();
  send(ControlRequest::ShowPreferences);
  ASSERT_TRUE(prefsWindow());
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
  // Another application has to be in front before the second request; otherwise the program would
  // still be frontmost from the first one and the last two checks would prove nothing.
  desktop.activate(kAlpha);
  desktop.pump();
  send(ControlRequest::ShowPreferences);
  EXPECT_EQ(desktop.prefsWindowViews(), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
  EXPECT_EQ(desktop.windowOrder().front(), *prefsWindow()->number);
}

TEST_F(ControlRequests, CheckForUpdatesLeavesTheDialogueToTheComponentAsTheMenuRowDoes) {
  start();
  send(ControlRequest::CheckForUpdates);
  ASSERT_EQ(desktop.updaters().size(), 1u);
  EXPECT_EQ(desktop.updaters()[0]->userInitiatedChecks, 1);
  EXPECT_FALSE(prefsWindow());
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

TEST_F(ControlRequests, QuitEndsTheEventLoopAsTheMenuDoesWithNothingSavedOnTheWay) {
  start();
  send(ControlRequest::ShowPreferences);
  clickRecorder();
  ASSERT_TRUE(desktop.sendControlRequest(ControlRequest::Quit));
  bool deliveredAfterwards = false;
  // Posted behind the request and before any pump, so it is delivered only if the loop keeps
  // running past Quit.
  desktop.post([&] { deliveredAfterwards = true; });
  desktop.pump();
  EXPECT_TRUE(desktop.terminated());
  EXPECT_FALSE(deliveredAfterwards);
  ASSERT_TRUE(prefsWindow()) << "nothing is closed on the way out";
  // The recorder was clicked but no key was pressed, so quitting must not leave a stored key code
  // behind.
  EXPECT_FALSE(desktop.storedInteger("hotKeyCode"));
}

}  // namespace
