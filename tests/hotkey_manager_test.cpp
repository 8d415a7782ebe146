// The shortcut as the hot key: registration, replacement, refusal, and what a press does.
#include <gtest/gtest.h>

#include "platform/carbon_event_target.h"
#include "platform/sim/desktop.h"
#include "platform/virtual_key_codes.h"
#include "tests/test_support.h"

namespace {

constexpr pid_t kAlpha = 100;
constexpr pid_t kBeta = 200;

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
  void TearDown() override { manager->unregister(); }

  // Presses the combination and lets the event loop run; returns how many switches it made.
  size_t press(uint16_t keyCode, uint32_t modifiers) {
    const size_t before = desktop.raisedWindows().size() + desktop.shownAlerts().size();
    desktop.pressKey(keyCode, modifiers);
    desktop.pump();
    return desktop.raisedWindows().size() + desktop.shownAlerts().size() - before;
  }

  sim::Desktop desktop;
  std::unique_ptr<HotkeyManager> manager = HotkeyManagerProbe::make();
};

TEST_F(HotKeys, RegistersTheCombinationUncheckedWithTheProgramsIdentifier) {
  const std::pair<uint32_t, uint32_t> combinations[] = {{13, 0x1000}, {49, 0}, {0, 0x11900}};
  for (const auto& [keyCode, modifiers] : combinations) {
    manager->register_(keyCode, modifiers);
    ASSERT_EQ(desktop.registeredHotKeys().size(), 1u);
    const sim::HotKey& key = desktop.registeredHotKeys().front();
    EXPECT_EQ(key.keyCode, keyCode);
    EXPECT_EQ(key.modifiers, modifiers);
    EXPECT_EQ(key.hotKeyID.signature, 0x50454E44u);  // "PEND"
    EXPECT_EQ(key.hotKeyID.id, 1u);
    EXPECT_EQ(key.target, GetApplicationEventTarget());
    EXPECT_EQ(desktop.hotKeyAttempts().back().options, 0u);
    EXPECT_TRUE(manager->lastRegistrationAccepted());
  }
}

TEST_F(HotKeys, APressSwitchesToThePreviousWindowAndTheNextGoesBack) {
  manager->register_(vk::W, controlKey);
  EXPECT_EQ(press(vk::W, controlKey), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_EQ(press(vk::W, controlKey), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(press(vk::W, controlKey | shiftKey), 0u) << "other modifiers are another combination";
}

TEST_F(HotKeys, AfterSeveralRegistrationsOnlyTheLatestSwitchesOnce) {
  manager->register_(vk::W, controlKey);
  manager->register_(vk::S, cmdKey | optionKey);
  manager->register_(vk::Digit1, controlKey);
  manager->register_(vk::Digit1, controlKey);  // the same again
  EXPECT_EQ(desktop.registeredHotKeys().size(), 1u);
  EXPECT_EQ(press(vk::W, controlKey), 0u);
  EXPECT_EQ(press(vk::S, cmdKey | optionKey), 0u);
  EXPECT_EQ(press(vk::Digit1, controlKey), 1u);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
}

TEST_F(HotKeys, HandlersDoNotPileUp) {
  for (int i = 0; i < 3; ++i)
    manager->register_(vk::W, controlKey);
  manager->unregister();
  EXPECT_FALSE(HotkeyManagerProbe::holdsHandler(*manager));
  const OSStatus status = SendHotKeyEventToEventTarget(GetApplicationEventTarget(),
                                                       kEventHotKeyPressed, {0x50454E44u, 1});
  EXPECT_EQ(status, eventNotHandledErr) << "a handler from an earlier registration is left";
  EXPECT_TRUE(desktop.raisedWindows().empty());
}

TEST_F(HotKeys, ARefusedRegistrationIsKeptAndTheOldKeyIsGone) {
  manager->register_(vk::W, controlKey);
  desktop.holdCombinationElsewhere(vk::S, cmdKey);
  manager->register_(vk::S, cmdKey);
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_EQ(desktop.hotKeyAttempts().back().status, eventHotKeyExistsErr);
  EXPECT_FALSE(HotkeyManagerProbe::holdsHotKey(*manager));
  EXPECT_TRUE(desktop.registeredHotKeys().empty());
  EXPECT_EQ(press(vk::W, controlKey), 0u);
  EXPECT_EQ(press(vk::S, cmdKey), 0u);

  manager->register_(vk::Digit2, controlKey);
  EXPECT_TRUE(manager->lastRegistrationAccepted());
  EXPECT_EQ(press(vk::Digit2, controlKey), 1u);
}

TEST_F(HotKeys, AKeyTheKeyboardLacksIsRefused) {
  manager->register_(65536 + vk::W, controlKey);
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_EQ(desktop.hotKeyAttempts().back().status, eventHotKeyInvalidErr);
}

TEST_F(HotKeys, NothingIsAcceptedBeforeTheFirstRegistration) {
  EXPECT_FALSE(manager->lastRegistrationAccepted());
  EXPECT_TRUE(desktop.hotKeyAttempts().empty());
}

TEST(HotKeyPress, WithoutAPreviousWindowTheHandlerEndsAfterTheAlert) {
  sim::Desktop desktop;
  auto manager = HotkeyManagerProbe::make();
  manager->register_(vk::W, controlKey);
  const OSStatus status = SendHotKeyEventToEventTarget(GetApplicationEventTarget(),
                                                       kEventHotKeyPressed, {0x50454E44u, 1});
  EXPECT_EQ(status, noErr);
  ASSERT_EQ(desktop.shownAlerts().size(), 1u);
  EXPECT_EQ(desktop.shownAlerts()[0].messageText, "Pendulumware");
  manager->unregister();
}

}  // namespace
