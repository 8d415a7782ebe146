// The simulated desktop behaves as the platform does where the program relies on it.
#include <gtest/gtest.h>

#include "platform/accessibility.h"
#include "platform/carbon_events.h"
#include "platform/running_application.h"
#include "platform/sim/desktop.h"
#include "platform/text_input_sources.h"
#include "platform/virtual_key_codes.h"

namespace {

TEST(SimulatedDesktop, ReportsAnActivationOnlyWhenTheFrontmostApplicationChanges) {
  sim::Desktop desktop;
  desktop.launchApplication(100, "Alpha");
  desktop.launchApplication(200, "Beta");
  EXPECT_TRUE(desktop.activate(100));
  EXPECT_TRUE(desktop.activate(100));
  desktop.pump();
  EXPECT_FALSE(desktop.activate(300)) << "no such application";
  EXPECT_FALSE(desktop.hasQueuedEvents());
  auto beta = NSRunningApplication::runningApplicationWithProcessIdentifier(200);
  ASSERT_TRUE(beta);
  EXPECT_TRUE(beta->activateWithOptions(NSApplicationActivateIgnoringOtherApps));
  EXPECT_TRUE(desktop.hasQueuedEvents());
  EXPECT_EQ(desktop.frontmostApplication(), 200);
}

TEST(SimulatedDesktop, QuittingTheFrontmostApplicationActivatesTheNextOne) {
  sim::Desktop desktop;
  desktop.launchApplication(100, "Alpha");
  desktop.openWindow(100);
  desktop.launchApplication(200, "Beta");
  desktop.openWindow(200);
  desktop.activate(200);
  auto beta = desktop.runningApplication(200);
  desktop.quitApplication(200);
  EXPECT_EQ(desktop.frontmostApplication(), 100);
  EXPECT_FALSE(NSRunningApplication::runningApplicationWithProcessIdentifier(200));
  EXPECT_FALSE(beta->activateWithOptions(NSApplicationActivateIgnoringOtherApps));
  std::optional<Value> windows;
  EXPECT_EQ(AXUIElementCopyAttributeValue(AXUIElementCreateApplication(200), kAXWindowsAttribute,
                                          &windows),
            kAXErrorInvalidUIElement);
}

TEST(SimulatedDesktop, RaisingPutsAWindowInFrontOfItsApplicationsOthersOnly) {
  sim::Desktop desktop;
  desktop.launchApplication(100, "Alpha");
  const CGWindowID back = desktop.openWindow(100);
  const CGWindowID front = desktop.openWindow(100);
  desktop.launchApplication(200, "Beta");
  const CGWindowID beta = desktop.openWindow(200);
  std::optional<Value> windows;
  ASSERT_EQ(AXUIElementCopyAttributeValue(AXUIElementCreateApplication(100), kAXWindowsAttribute,
                                          &windows),
            kAXErrorSuccess);
  ASSERT_EQ(windows->asList()->size(), 2u);
  const auto backElement = windows->asList()->back().objectAs<AXUIElement>();
  EXPECT_EQ(AXUIElementPerformAction(backElement, kAXRaiseAction), kAXErrorSuccess);
  EXPECT_EQ(desktop.windowOrder(), (std::vector<CGWindowID>{beta, back, front}));
  desktop.setTrusted(false);
  EXPECT_EQ(AXUIElementPerformAction(backElement, kAXRaiseAction), kAXErrorAPIDisabled);
}

TEST(SimulatedDesktop, AHotKeyPressSendsExactlyOneEvent) {
  sim::Desktop desktop;
  static int calls;
  calls = 0;
  EventHandlerRef handler = nullptr;
  const EventTypeSpec pressed{kEventClassKeyboard, kEventHotKeyPressed};
  InstallEventHandler(
      GetApplicationEventTarget(),
      [](EventHandlerCallRef, EventRef, void*) -> OSStatus { return ++calls, noErr; }, 1, &pressed,
      nullptr, &handler);
  EventHotKeyRef hotKey = nullptr;
  ASSERT_EQ(RegisterEventHotKey(vk::W, controlKey, {1, 1}, GetApplicationEventTarget(), 0, &hotKey),
            noErr);
  EXPECT_EQ(RegisterEventHotKey(vk::W, controlKey, {1, 2}, GetApplicationEventTarget(), 0, nullptr),
            eventHotKeyExistsErr);
  desktop.pressKey(vk::W, controlKey);
  desktop.pressKey(vk::W, 0);
  desktop.pump();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(UnregisterEventHotKey(hotKey), noErr);
  EXPECT_EQ(UnregisterEventHotKey(hotKey), paramErr);
  desktop.pressKey(vk::W, controlKey);
  desktop.pump();
  EXPECT_EQ(calls, 1);
  RemoveEventHandler(handler);
}

TEST(SimulatedDesktop, TranslatesDeadKeysOnlyWhenTyping) {
  sim::Desktop desktop;
  desktop.selectLayout(sim::Layout::German);
  auto data = std::dynamic_pointer_cast<const CFData>(TISGetInputSourceProperty(
      TISCopyCurrentKeyboardInputSource(), kTISPropertyUnicodeKeyLayoutData));
  const auto* layout = reinterpret_cast<const UCKeyboardLayout*>(CFDataGetBytePtr(data));
  uint32_t dead = 0;
  UniChar text[4] = {};
  UniCharCount length = 9;
  UCKeyTranslate(layout, vk::Equal, kUCKeyActionDisplay, 0, LMGetKbdType(), 0, &dead, 4, &length,
                 text);
  EXPECT_EQ(std::u16string(text, length), u"\u00b4");
  UCKeyTranslate(layout, vk::Equal, kUCKeyActionDown, 0, LMGetKbdType(), 0, &dead, 4, &length,
                 text);
  EXPECT_EQ(length, 0u);
  EXPECT_NE(dead, 0u);
  UCKeyTranslate(layout, vk::Z, kUCKeyActionDown, shiftKey >> 8, LMGetKbdType(), 0, &dead, 4,
                 &length, text);
  EXPECT_EQ(std::u16string(text, length), u"\u00b4Y");
  EXPECT_EQ(dead, 0u);
}

}  // namespace
