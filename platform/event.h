#pragma once
// Input events and event monitors.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/object.h"

class NSWindow;

using NSEventType = uint64_t;
constexpr NSEventType NSEventTypeLeftMouseDown = 1;
constexpr NSEventType NSEventTypeKeyDown = 10;

// Event masks select event types: bit (1 << type).
using NSEventMask = uint64_t;
constexpr NSEventMask NSEventMaskLeftMouseDown = 1ull << NSEventTypeLeftMouseDown;
constexpr NSEventMask NSEventMaskKeyDown = 1ull << NSEventTypeKeyDown;  // 1024

// Modifier flags of an event: the modifier state at the moment of the key press.
using NSEventModifierFlags = uint64_t;
constexpr NSEventModifierFlags NSEventModifierFlagCapsLock = 0x10000;
constexpr NSEventModifierFlags NSEventModifierFlagShift = 0x20000;
constexpr NSEventModifierFlags NSEventModifierFlagControl = 0x40000;
constexpr NSEventModifierFlags NSEventModifierFlagOption = 0x80000;
constexpr NSEventModifierFlags NSEventModifierFlagCommand = 0x100000;
constexpr NSEventModifierFlags NSEventModifierFlagNumericPad = 0x200000;
constexpr NSEventModifierFlags NSEventModifierFlagHelp = 0x400000;
constexpr NSEventModifierFlags NSEventModifierFlagFunction = 0x800000;

class NSEvent : public NSObject {
 public:
  // A key press: the virtual key code, the modifier flags, and the text the key types without
  // modifiers ("\r" for Return). `window` is the window it was sent to, or null for a press sent
  // to another application.
  static std::shared_ptr<NSEvent> keyDown(uint16_t keyCode, NSEventModifierFlags flags,
                                          std::string charactersIgnoringModifiers,
                                          std::weak_ptr<NSWindow> window);
  // A press of the left mouse button at a point in the window's content coordinates.
  static std::shared_ptr<NSEvent> mouseDown(NSPoint locationInWindow,
                                            std::weak_ptr<NSWindow> window);

  NSEventType type() const { return type_; }
  uint16_t keyCode() const { return keyCode_; }
  NSEventModifierFlags modifierFlags() const { return modifierFlags_; }
  const std::string& charactersIgnoringModifiers() const { return characters_; }
  NSPoint locationInWindow() const { return location_; }
  std::shared_ptr<NSWindow> window() const { return window_.lock(); }

  using GlobalHandler = std::function<void(const NSEvent& event)>;
  // A local handler returns the event to let it go on, another event in its place, or null to
  // swallow it.
  using LocalHandler =
      std::function<std::shared_ptr<NSEvent>(const std::shared_ptr<NSEvent>& event)>;

  // Observes events of the masked types sent to other applications, which still receive them.
  // Returns the monitor's token, or null when the desktop cannot watch other applications.
  static id addGlobalMonitorForEventsMatchingMask(NSEventMask mask, GlobalHandler handler);
  // Sees events of the masked types sent to this application before they are dispatched.
  // Returns the monitor's token, or null when the platform refuses.
  static id addLocalMonitorForEventsMatchingMask(NSEventMask mask, LocalHandler handler);
  // Stops a monitor; its handler is not called again. A token already removed, or null, is
  // ignored.
  static void removeMonitor(const id& monitor);

  // For the event routing: runs this application's event through the local monitors, in the
  // order they were added. Returns what is left of it (null when a monitor swallowed it).
  static std::shared_ptr<NSEvent> runLocalMonitors(std::shared_ptr<NSEvent> event);
  // For backends: hands an event sent to another application to the global monitors.
  static void runGlobalMonitors(const NSEvent& event);

 private:
  NSEvent() = default;
  NSEventType type_ = 0;
  uint16_t keyCode_ = 0;
  NSEventModifierFlags modifierFlags_ = 0;
  std::string characters_;
  NSPoint location_;
  std::weak_ptr<NSWindow> window_;
};

// For backends: told when the first global monitor is added (return false to refuse it) and when
// the last one is removed, so the backend watches other applications' input only while needed.
bool NSEventBackendStartGlobalMonitoring(NSEventMask mask);
void NSEventBackendStopGlobalMonitoring();
// For backends: whether a local monitor may be added (a simulated desktop can refuse).
bool NSEventBackendAllowLocalMonitor(NSEventMask mask);
