// The shortcut as the hot key: registration, replacement, refusal, and what a press does.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"
#include "tests/test_support.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;
using Keys = std::vector<platform::KeyCombination>;

// Arbitrary process ids. They only have to differ, so that frontmostApplication() tells the two
// applications apart.
constexpr platform::ProcessId kAlpha = 100;
constexpr platform::ProcessId kBeta = 200;

class HotKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowTracker::shared().start();
    desktop.launchApplication(kAlpha, "Alpha");
    desktop.openWindow(kAlpha);
    desktop.launchApplication(kBeta, "Beta");
    desktop.openWindow(kBeta);
    // Two activations settle the shared tracker: Alpha previous, Beta current.
    desktop.activate(kAlpha);
    desktop.activate(kBeta);
    desktop.pump();
  }
  // Runs while the desktop member still exists, so the key is given back before anything is
  // destroyed.
  void TearDown() override { manager->unregister(); }

  // Presses the combination and lets the event loop run; returns how many switches it made.
  size_t press(uint16_t keyCode, platform::Modifiers modifiers) {
    const size_t before = desktop.raisedWindows().size() + desktop.shownAlerts().size();
    desktop.pressKey(keyCode, modifiers);
    desktop.pump();
    return desktop.raisedWindows().size() + desktop.shownAlerts().size() - before;
  }

  sim::Desktop desktop;
  std::unique_ptr<HotkeyManager> manager = HotkeyManagerProbe::make();
};

TEST_F(HotKeys, HandsTheCombinationToTheDesktopUnchecked) {
  struct Row {
    platform::KeyCombination combination;
    bool accepted;
  };
  const Row rows[] = {
      {{13, platform::kCtrl}, true},
      {{0, platform::kAlt | platform::kSuper}, true},
      {{49, {}}, false},  // a plain key is the desktop's to refuse
  };
  for (const Row& row : rows) {
    manager->register_(row.combination.keyCode, row.combination.modifiers);
    EXPECT_EQ(desktop.hotKeyAttempts().back().combination, row.combination);
    EXPECT_EQ(manager->lastRegistrationAccepted(), row.accepted);
    EXPECT_EQ(desktop.registeredHotKeys(), row.accepted ? Keys{row.combination} : Keys{});
  }
  EXPECT_EQ(manager->lastRefusal(), "a shortcut needs Cmd, Ctrl, or Opt");
}

TEST_F(HotKeys, APressSwitchesToThePreviousWindowAndTheNextGoesBack) {
  manager->register_(vk::W, kCtrl);
  EXPECT_EQ(press(vk::W, kCtrl), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_EQ(press(vk::W, kCtrl), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(press(vk::W, kCtrl | kShift), 0u) << "other modifiers are another combination";
}

TEST_F(HotKeys, AfterSeveralRegistrationsOnlyTheLatestSwitchesOnce) {
  manager->register_(vk::W, kCtrl);
  manager->register_(vk::S, kSuper | kAlt);
  manager->register_(vk::Digit1, kCtrl);
  manager->register_(vk::Digit1, kCtrl);  // the same again
  EXPECT_EQ(desktop.registeredHotKeys().size(), 1u);
  EXPECT_EQ(press(vk::W, kCtrl), 0u);
  EXPECT_EQ(press(vk::S, kSuper | kAlt), 0u);
  EXPECT_EQ(press(vk::Digit1, kCtrl), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
}

TEST_F(HotKeys, UnregisteringLeavesNothingThatAPressReaches) {
  for (int i = 0; i < 3; ++i)
    manager->register_(vk::W, kCtrl);
  manager->unregister();
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_TRUE(desktop.registeredHotKeys().empty());
  EXPECT_EQ(press(vk::W, kCtrl), 0u);
  EXPECT_EQ(desktop.hotKeyEventsSent(), 0);
}

TEST_F(HotKeys, ARefusedRegistrationIsKeptAndTheOldKeyIsGone) {
  manager->register_(vk::W, kCtrl);
  desktop.holdCombinationElsewhere(vk::S, kSuper);
  manager->register_(vk::S, kSuper);
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_EQ(manager->lastRefusal(), "another program holds it");
  EXPECT_EQ(manager->lastProblem(), platform::HotKeyProblem::HeldElsewhere);
  EXPECT_TRUE(manager->waitsForCombination()) << "this desktop tells when it is free";
  EXPECT_TRUE(desktop.registeredHotKeys().empty());
  EXPECT_EQ(press(vk::W, kCtrl), 0u);
  EXPECT_EQ(press(vk::S, kSuper), 0u);

  manager->register_(vk::Digit2, kCtrl);
  EXPECT_TRUE(manager->lastRegistrationAccepted());
  EXPECT_EQ(manager->lastRefusal(), "");
  EXPECT_EQ(press(vk::Digit2, kCtrl), 1u);
}

TEST_F(HotKeys, AKeyTheKeyboardLacksIsRefused) {
  manager->register_(65536 + vk::W, kCtrl);
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_EQ(manager->lastRefusal(), "the keyboard has no such key");
}

TEST_F(HotKeys, NothingIsAcceptedBeforeTheFirstRegistration) {
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_TRUE(desktop.hotKeyAttempts().empty());
}

TEST(HotKeyPress, WithoutAPreviousWindowThePressEndsAfterTheAlert) {
  sim::Desktop desktop;
  auto manager = HotkeyManagerProbe::make();
  manager->register_(vk::W, kCtrl);
  desktop.pressKey(vk::W, kCtrl);
  desktop.pump();
  EXPECT_EQ(desktop.hotKeyEventsSent(), 1);
  ASSERT_EQ(desktop.shownAlerts().size(), 1u);
  EXPECT_EQ(desktop.shownAlerts()[0].headline, "Pendulumware");
  manager->unregister();
}

}  // namespace
