// The whole program on the simulated desktop: the entry, the launch sequence, and the road of
// one shortcut press. Each test runs in a process of its own, as the program does.
#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"

// The program's entry, built into this test under another name.
int pendulumwareMain();

namespace {

using Keys = std::vector<platform::KeyCombination>;

// Runs the program's entry against a simulated desktop that already holds two applications with
// one window each, then plays the user and looks at what the desktop recorded. What the launch
// reads, such as a stored shortcut or a combination held elsewhere, has to be arranged before
// pendulumwareMain() is called. The entry returns once the simulated loop is idle, and the
// program's objects live on. From then on a test queues activations and key presses, and pump()
// delivers them.
constexpr platform::ProcessId kAlpha = 100;
constexpr platform::ProcessId kBeta = 200;

class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop.launchApplication(kAlpha, "Alpha");
    alphaWindow = desktop.openWindow(kAlpha);
    desktop.launchApplication(kBeta, "Beta");
    betaWindow = desktop.openWindow(kBeta);
  }
  void press() {
    desktop.pressKey(vk::W, platform::kCtrl);
    desktop.pump();
  }

  sim::Desktop desktop;
  platform::WindowNumber alphaWindow = 0, betaWindow = 0;
};

TEST_F(Launch, BringsTheProgramUpInTheBackground) {
  ASSERT_EQ(pendulumwareMain(), 0) << "the simulated loop returns once it has nothing to do";
  EXPECT_TRUE(desktop.isAccessory());
  ASSERT_TRUE(delegate);
  EXPECT_TRUE(desktop.launched());
  EXPECT_TRUE(desktop.shownAlerts().empty()) << "trusted: no alert";

  ASSERT_EQ(desktop.updaters().size(), 1u);
  const sim::UpdaterRecord& updater = *desktop.updaters()[0];
  EXPECT_TRUE(updater.startedUpdater);
  EXPECT_EQ(updater.userInitiatedChecks, 0);
  EXPECT_TRUE(delegate->updaterController);
  EXPECT_TRUE(delegate->statusItem);

  EXPECT_EQ(desktop.registeredHotKeys(), (Keys{{13, platform::kCtrl}}));
}

// Visiting Alpha and then Beta makes Alpha the previous window. The first press raises Alpha,
// which leaves Beta as the previous one, so the second press raises Beta.
TEST_F(Launch, OnePressSwitchesToThePreviousWindowAndTheNextGoesBack) {
  ASSERT_EQ(pendulumwareMain(), 0);
  desktop.activate(kAlpha);
  desktop.pump();
  desktop.activate(kBeta);
  desktop.pump();
  ASSERT_EQ(desktop.windowOrder().front(), betaWindow);

  press();
  EXPECT_EQ(desktop.raisedWindows(), std::vector<platform::WindowNumber>{alphaWindow});
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_EQ(desktop.windowOrder().front(), alphaWindow);

  press();
  // The list of raised windows grows over the test, so it still holds Alpha from the first press.
  EXPECT_EQ(desktop.raisedWindows(),
            (std::vector<platform::WindowNumber>{alphaWindow, betaWindow}));
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(desktop.windowOrder().front(), betaWindow);
  EXPECT_TRUE(desktop.shownAlerts().empty());
  EXPECT_EQ(desktop.hotKeyEventsSent(), 2);
}

TEST_F(Launch, ThePressOfARecordedShortcutWorksAfterARestart) {
  // Recorded on the A key with Command and Option, then the program starts.
  desktop.setStoredInteger("hotKeyCode", vk::A);
  desktop.setStoredInteger("hotKeyModifiers", 0x900);
  ASSERT_EQ(pendulumwareMain(), 0);
  EXPECT_EQ(desktop.registeredHotKeys(), (Keys{{vk::A, platform::kAlt | platform::kSuper}}));
}

TEST_F(Launch, ActivationsBeforeLaunchAreNotTracked) {
  desktop.activate(kAlpha);
  desktop.pump();  // reported before the program started
  ASSERT_EQ(pendulumwareMain(), 0);
  desktop.activate(kBeta);
  desktop.pump();
  press();
  ASSERT_EQ(desktop.shownAlerts().size(), 1u) << "only one window seen since launch";
  EXPECT_EQ(desktop.shownAlerts()[0].body,
            "No previous window tracked yet. Switch to another app first.");
  EXPECT_TRUE(desktop.raisedWindows().empty());
}

TEST_F(Launch, APressBeforeTwoWindowsWereSeenExplains) {
  ASSERT_EQ(pendulumwareMain(), 0);
  press();
  desktop.activate(kAlpha);
  desktop.pump();
  press();
  ASSERT_EQ(desktop.shownAlerts().size(), 2u);
  EXPECT_EQ(desktop.shownAlerts()[1].headline, "Pendulumware");
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
}

TEST_F(Launch, ARefusedShortcutStillEndsTheLaunch) {
  desktop.holdCombinationElsewhere(13, platform::kCtrl);
  ASSERT_EQ(pendulumwareMain(), 0);
  EXPECT_TRUE(desktop.registeredHotKeys().empty());
  EXPECT_EQ(desktop.hotKeyAttempts().size(), 1u);
  desktop.activate(kAlpha);
  desktop.activate(kBeta);
  press();
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
}

TEST_F(Launch, ARefusedShortcutIsExplainedOnStandardErrorWithTheReason) {
  desktop.holdCombinationElsewhere(13, platform::kCtrl);
  testing::internal::CaptureStderr();
  ASSERT_EQ(pendulumwareMain(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Pendulumware: the shortcut Ctrl+W could not be registered (another program holds "
            "it); choose another in Preferences.\n");
}

TEST_F(Launch, AnAcceptedShortcutWritesNothing) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  ASSERT_EQ(pendulumwareMain(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// After quitting, the pump delivers nothing, so the activation queued here is still waiting at the
// end.
TEST_F(Launch, TerminateEndsTheLoop) {
  ASSERT_EQ(pendulumwareMain(), 0);
  delegate->quitApp();
  desktop.activate(kAlpha);
  desktop.pump();
  EXPECT_TRUE(desktop.terminated());
  EXPECT_TRUE(desktop.hasQueuedEvents()) << "nothing is delivered after the end";
}

}  // namespace
