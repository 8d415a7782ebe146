// The simulated desktop behaves as the platform does where the program relies on it.
#include <gtest/gtest.h>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/carbon_events.h"
#include "platform/event.h"
#include "platform/menu.h"
#include "platform/running_application.h"
#include "platform/service_management.h"
#include "platform/sim/desktop.h"
#include "platform/status_bar.h"
#include "platform/text_input_sources.h"
#include "platform/virtual_key_codes.h"
#include "platform/window.h"

namespace {

// Counts the actions it is sent.
struct ActionCounter : NSObject {
  int actions = 0;
  bool performSelector(const SEL&, const id&) override { return ++actions, true; }
};

// A view that notes the presses it gets.
struct PressedView : NSView {
  using NSView::NSView;
  int presses = 0;
  void mouseDown(const NSEvent&) override { ++presses; }
};

// This program's window, key and in front, with a button that Return presses.
struct ProgramWindow {
  explicit ProgramWindow(sim::Desktop& desktop) {
    window = std::make_shared<NSWindow>(NSMakeRect(0, 0, 400, 180), 3, 2, false);
    button = std::make_shared<NSButton>(NSMakeRect(300, 12, 80, 28));
    button->setKeyEquivalent("\r");
    button->setTarget(counter);
    button->setAction("closeWindow");
    window->contentView()->addSubview(button);
    window->makeKeyAndOrderFront(nullptr);
    NSApp().activateIgnoringOtherApps(true);
    desktop.pump();
  }
  ~ProgramWindow() { window->close(); }
  std::shared_ptr<ActionCounter> counter = std::make_shared<ActionCounter>();
  std::shared_ptr<NSWindow> window;
  std::shared_ptr<NSButton> button;
};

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

TEST(SimulatedDesktop, RoutesKeyPressesAsThePlatformDoes) {
  sim::Desktop desktop;
  desktop.launchApplication(100, "Alpha");
  ProgramWindow program(desktop);
  desktop.pressKey(vk::Return, 0);
  desktop.pump();
  EXPECT_EQ(program.counter->actions, 1) << "Return presses the default button";

  std::vector<std::string> local, global;
  id localMonitor = NSEvent::addLocalMonitorForEventsMatchingMask(
      NSEventMaskKeyDown, [&](const std::shared_ptr<NSEvent>& e) {
        local.push_back(e->charactersIgnoringModifiers());
        return std::shared_ptr<NSEvent>();
      });
  id globalMonitor = NSEvent::addGlobalMonitorForEventsMatchingMask(
      NSEventMaskKeyDown,
      [&](const NSEvent& e) { global.push_back(e.charactersIgnoringModifiers()); });
  desktop.pressKey(vk::Return, 0);
  desktop.pump();
  EXPECT_EQ(local, std::vector<std::string>{"\r"});
  EXPECT_EQ(program.counter->actions, 1) << "the local monitor kept it from the window";

  desktop.activate(100);
  desktop.pressKey(vk::A, shiftKey);
  desktop.pump();
  EXPECT_EQ(global, std::vector<std::string>{"A"}) << "another application's press";
  EXPECT_EQ(local.size(), 1u);

  NSEvent::removeMonitor(localMonitor);
  NSEvent::removeMonitor(globalMonitor);
  EXPECT_FALSE(desktop.globalMonitoringActive());
}

TEST(SimulatedDesktop, AddsTheFlagsTheKeyboardSendsWithAKey) {
  sim::Desktop desktop;
  ProgramWindow program(desktop);
  std::vector<NSEventModifierFlags> flags;
  id monitor = NSEvent::addLocalMonitorForEventsMatchingMask(
      NSEventMaskKeyDown, [&](const std::shared_ptr<NSEvent>& e) {
        flags.push_back(e->modifierFlags());
        return e;
      });
  desktop.pressKey(vk::F5, cmdKey);
  desktop.pressKey(vk::UpArrow, 0);
  desktop.pump();
  desktop.setCapsLock(true);
  desktop.pressKey(vk::K, controlKey | shiftKey);
  desktop.pump();
  EXPECT_EQ(flags, (std::vector<NSEventModifierFlags>{
                       NSEventModifierFlagCommand | NSEventModifierFlagFunction,
                       NSEventModifierFlagFunction | NSEventModifierFlagNumericPad,
                       NSEventModifierFlagCapsLock | NSEventModifierFlagControl |
                           NSEventModifierFlagShift}));
  NSEvent::removeMonitor(monitor);
}

TEST(SimulatedDesktop, AClickReachesTheViewUnderItAndBringsTheProgramForward) {
  sim::Desktop desktop;
  desktop.launchApplication(100, "Alpha");
  const CGWindowID alpha = desktop.openWindow(100);
  ProgramWindow program(desktop);
  auto left = std::make_shared<PressedView>(NSMakeRect(10, 10, 50, 50));
  auto right = std::make_shared<PressedView>(NSMakeRect(100, 10, 50, 50));
  program.window->contentView()->addSubview(left);
  program.window->contentView()->addSubview(right);
  desktop.activate(100);
  desktop.pump();
  ASSERT_EQ(desktop.windowOrder().front(), alpha);

  desktop.click(program.window, NSPoint{120, 30});
  desktop.pump();
  EXPECT_EQ(right->presses, 1);
  EXPECT_EQ(left->presses, 0);
  EXPECT_EQ(desktop.frontmostApplication(), sim::Desktop::kOwnPid);
  EXPECT_EQ(desktop.windowOrder().front(), desktop.windowNumberOf(*program.window));
  desktop.click(*program.button);
  desktop.pump();
  EXPECT_EQ(program.counter->actions, 1);
}

TEST(SimulatedDesktop, ListsTheProgramsWindowsWhileTheyAreOnScreen) {
  sim::Desktop desktop;
  std::optional<CGWindowID> number;
  {
    ProgramWindow program(desktop);
    EXPECT_EQ(desktop.programWindows(), std::vector<std::shared_ptr<NSWindow>>{program.window});
    number = desktop.windowNumberOf(*program.window);
    ASSERT_TRUE(number);
    EXPECT_EQ(desktop.windowsOf(sim::Desktop::kOwnPid), std::vector<CGWindowID>{*number});
    desktop.pressCloseButton(program.window);
    desktop.pump();
    EXPECT_FALSE(program.window->isVisible());
    EXPECT_TRUE(desktop.windowsOf(sim::Desktop::kOwnPid).empty());
    program.window->makeKeyAndOrderFront(nullptr);
    EXPECT_EQ(desktop.windowsOf(sim::Desktop::kOwnPid).size(), 1u);
  }
  EXPECT_TRUE(desktop.windowsOf(sim::Desktop::kOwnPid).empty()) << "gone with the window";
  EXPECT_TRUE(desktop.programWindows().empty());
}

TEST(SimulatedDesktop, ChoosesMenuRowsOnlyWhileTheMenuIsOpen) {
  sim::Desktop desktop;
  auto counter = std::make_shared<ActionCounter>();
  auto item = NSStatusBar::systemStatusBar().statusItemWithLength(NSSquareStatusItemLength);
  auto menu = std::make_shared<NSMenu>();
  auto disabled = std::make_shared<NSMenuItem>("Off", "act", "");
  disabled->setEnabled(false);
  disabled->setTarget(counter);
  menu->addItem(disabled);
  auto enabled = std::make_shared<NSMenuItem>("On", "act", "");
  enabled->setTarget(counter);
  menu->addItem(enabled);
  item->setMenu(menu);

  desktop.chooseMenuRow(1);
  desktop.clickStatusItem();
  desktop.chooseMenuRow("Off");
  desktop.clickStatusItem();
  desktop.click(nullptr, NSPoint{});  // a click elsewhere closes it
  desktop.chooseMenuRow("On");
  desktop.pump();
  EXPECT_EQ(counter->actions, 0);
  desktop.clickStatusItem();
  desktop.chooseMenuRow("On");
  desktop.pump();
  EXPECT_EQ(counter->actions, 1);
  EXPECT_FALSE(desktop.openMenu());
}

TEST(SimulatedDesktop, LoginItemRequestsCanBeMadeToFail) {
  sim::Desktop desktop;
  auto service = SMAppService::mainAppService();
  desktop.failNextLoginItemChange(std::make_shared<NSError>("D", 5, "No"));
  std::shared_ptr<NSError> error;
  EXPECT_FALSE(service->registerAndReturnError(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->description(), "Error Domain=D Code=5 \"No\"");
  EXPECT_EQ(service->status(), SMAppServiceStatusNotRegistered);
  error = nullptr;
  EXPECT_TRUE(service->registerAndReturnError(&error));
  EXPECT_FALSE(error);
  EXPECT_EQ(service->status(), SMAppServiceStatusEnabled);
  EXPECT_TRUE(service->unregisterAndReturnError(nullptr));
  EXPECT_EQ(desktop.loginItemRequests(),
            (std::vector<sim::LoginItemRequest>{sim::LoginItemRequest::Register,
                                                sim::LoginItemRequest::Register,
                                                sim::LoginItemRequest::Unregister}));
}

}  // namespace
