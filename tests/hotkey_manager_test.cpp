// The shortcut as the hot key: registration, replacement, refusal, and what a press does.
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"
#include "tests/test_support.h"

namespace {

using platform::kCommandKey;
using platform::kControlKey;
using platform::kOptionKey;
using platform::kShiftKey;
using Keys = std::vector<platform::KeyCombination>;

// Arbitrary process ids. They only have to differ, so that frontmostApplication() tells the two
// applications apart.
constexpr platform::ProcessId kAlpha = 100;
constexpr platform::ProcessId kBeta = 200;

// Each test gets a fresh simulated desktop and manager, but the window tracker is a shared object,
// so SetUp() has to bring it to a known state.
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
  size_t press(uint16_t keyCode, uint32_t modifiers) {
    // A switch shows as a raised window or an alert, so both are summed and the earlier total
    // taken off: 3 before and 4 after gives 1.
    const size_t before = desktop.raisedWindows().size() + desktop.shownAlerts().size();
    desktop.pressKey(keyCode, modifiers);
    desktop.pump();
    return desktop.raisedWindows().size() + desktop.shownAlerts().size() - before;
  }

  sim::Desktop desktop;
  std::unique_ptr<HotkeyManager> manager = HotkeyManagerProbe::make();
};

// The rows share one manager, so each registration also replaces the one before: after the refused
// {49, 0} the list is empty, not still holding {0, 0x11900}.
TEST_F(HotKeys, HandsTheCombinationToTheDesktopUnchecked) {
  struct Row {
    platform::KeyCombination combination;
    bool accepted;
  };
  const Row rows[] = {
      {{13, 0x1000}, true},
      {{0, 0x11900}, true},  // a bit no modifier has is the desktop's business
      {{49, 0}, false},      // a plain key is the desktop's to refuse
  };
  for (const Row& row : rows) {
    manager->register_(row.combination.keyCode, row.combination.modifiers);
    EXPECT_EQ(desktop.hotKeyAttempts().back().combination, row.combination);
    EXPECT_EQ(manager->lastRegistrationAccepted(), row.accepted);
    EXPECT_EQ(desktop.registeredHotKeys(), row.accepted ? Keys{row.combination} : Keys{});
  }
  EXPECT_EQ(manager->lastRefusal(), "a shortcut needs Cmd, Ctrl, or Opt");
}

// SetUp() leaves Beta in front and Alpha previous. The first press raises Alpha, which makes Beta
// the previous window, so the same key then leads back.
TEST_F(HotKeys, APressSwitchesToThePreviousWindowAndTheNextGoesBack) {
  manager->register_(vk::W, kControlKey);
  EXPECT_EQ(press(vk::W, kControlKey), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_EQ(press(vk::W, kControlKey), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(press(vk::W, kControlKey | kShiftKey), 0u) << "other modifiers are another combination";
}

TEST_F(HotKeys, AfterSeveralRegistrationsOnlyTheLatestSwitchesOnce) {
  manager->register_(vk::W, kControlKey);
  manager->register_(vk::S, kCommandKey | kOptionKey);
  manager->register_(vk::Digit1, kControlKey);
  manager->register_(vk::Digit1, kControlKey);  // the same again
  EXPECT_EQ(desktop.registeredHotKeys().size(), 1u);
  EXPECT_EQ(press(vk::W, kControlKey), 0u);
  EXPECT_EQ(press(vk::S, kCommandKey | kOptionKey), 0u);
  // A key registered twice over would count 2 here and end on Beta again.
  EXPECT_EQ(press(vk::Digit1, kControlKey), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
}

TEST_F(HotKeys, UnregisteringLeavesNothingThatAPressReaches) {
  for (int i = 0; i < 3; ++i)
    manager->register_(vk::W, kControlKey);
  manager->unregister();
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_TRUE(desktop.registeredHotKeys().empty());
  EXPECT_EQ(press(vk::W, kControlKey), 0u);
  // The desktop sent no event at all, so the zero above does not come from the manager ignoring
  // one.
  EXPECT_EQ(desktop.hotKeyEventsSent(), 0);
}

// The old key is given up even though the new one fails: Ctrl+W does not come back as a fallback,
// in the manager or on the desktop.
TEST_F(HotKeys, ARefusedRegistrationIsKeptAndTheOldKeyIsGone) {
  manager->register_(vk::W, kControlKey);
  desktop.holdCombinationElsewhere(vk::S, kCommandKey);
  manager->register_(vk::S, kCommandKey);
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_EQ(manager->lastRefusal(), "another program holds it");
  EXPECT_FALSE(HotkeyManagerProbe::holdsHotKey(*manager));
  EXPECT_TRUE(desktop.registeredHotKeys().empty());
  EXPECT_EQ(press(vk::W, kControlKey), 0u);
  EXPECT_EQ(press(vk::S, kCommandKey), 0u);

  // A refusal does not stick: the next accepted registration clears its text and works.
  manager->register_(vk::Digit2, kControlKey);
  EXPECT_TRUE(manager->lastRegistrationAccepted());
  EXPECT_EQ(manager->lastRefusal(), "");
  EXPECT_EQ(press(vk::Digit2, kControlKey), 1u);
}

TEST_F(HotKeys, AKeyTheKeyboardLacksIsRefused) {
  // Cut to 16 bits this would be plain vk::W, which is accepted elsewhere, so the refusal shows
  // that the full value reaches the desktop.
  manager->register_(65536 + vk::W, kControlKey);
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_EQ(manager->lastRefusal(), "the keyboard has no such key");
}

TEST_F(HotKeys, NothingIsAcceptedBeforeTheFirstRegistration) {
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_TRUE(desktop.hotKeyAttempts().empty());
}

// Stands outside the fixture, which would provide a previous window. With no application launched,
// the one event ends in one alert.
TEST(HotKeyPress, WithoutAPreviousWindowThePressEndsAfterTheAlert) {
  sim::Desktop desktop;
  auto manager = HotkeyManagerProbe::make();
  manager->register_(vk::W, kControlKey);
  desktop.pressKey(vk::W, kControlKey);
  desktop.pump();
  EXPECT_EQ(desktop.hotKeyEventsSent(), 1);
  ASSERT_EQ(desktop.shownAlerts().size(), 1u);
  EXPECT_EQ(desktop.shownAlerts()[0].messageText, "Pendulumware");
  manager->unregister();
}

}  // namespace
