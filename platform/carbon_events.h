#pragma once
// The event manager: the application's event target, event handlers on it, and system-wide hot
// keys that send an event to it each time their combination is pressed.

#include <cstddef>
#include <cstdint>

using OSStatus = int32_t;
using OSType = uint32_t;

constexpr OSStatus noErr = 0;
constexpr OSStatus paramErr = -50;
constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus eventHotKeyExistsErr = -9878;
constexpr OSStatus eventHotKeyInvalidErr = -9879;
constexpr OSStatus eventInternalErr = -9868;

// Four characters as a big-endian 32-bit code, the first character in the most significant byte.
constexpr OSType FourCharCode(const char (&c)[5]) {
  return (OSType(uint8_t(c[0])) << 24) | (OSType(uint8_t(c[1])) << 16) |
         (OSType(uint8_t(c[2])) << 8) | OSType(uint8_t(c[3]));
}

constexpr OSType kEventClassKeyboard = FourCharCode("keyb");
constexpr uint32_t kEventHotKeyPressed = 5;
constexpr uint32_t kEventHotKeyReleased = 6;

// Modifier bits of a hot-key combination.
constexpr uint32_t cmdKey = 0x100;
constexpr uint32_t shiftKey = 0x200;
constexpr uint32_t optionKey = 0x800;
constexpr uint32_t controlKey = 0x1000;

struct EventTypeSpec {
  OSType eventClass;
  uint32_t eventKind;
};

struct EventHotKeyID {
  OSType signature;
  uint32_t id;
};

struct OpaqueEventTargetRef;
struct OpaqueEventRef;
struct OpaqueEventHandlerCallRef;
struct OpaqueEventHandlerRef;
struct OpaqueEventHotKeyRef;
using EventTargetRef = OpaqueEventTargetRef*;
using EventRef = OpaqueEventRef*;
using EventHandlerCallRef = OpaqueEventHandlerCallRef*;
using EventHandlerRef = OpaqueEventHandlerRef*;
using EventHotKeyRef = OpaqueEventHotKeyRef*;

// A handler returns noErr when it handled the event (no further handler sees it), or
// eventNotHandledErr to pass it on.
using EventHandlerUPP = OSStatus (*)(EventHandlerCallRef nextHandler, EventRef event,
                                     void* userData);

// The application's event target. Always the same target; never null.
EventTargetRef GetApplicationEventTarget();

// Installs `handler` on `target` for the `numTypes` event types in `list`. Later handlers are
// called before earlier ones. On success *outRef (when given) names the installation; on failure
// an error is returned and *outRef is set to null.
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, size_t numTypes,
                             const EventTypeSpec* list, void* userData, EventHandlerRef* outRef);

// Removes an installed handler. paramErr for null or an unknown reference.
OSStatus RemoveEventHandler(EventHandlerRef handler);

// Registers a system-wide hot key: each press of `keyCode` (a virtual key code) with exactly the
// modifiers `modifiers` sends one kEventHotKeyPressed event, carrying `hotKeyID`, to `target`,
// whichever application is active. Holding the keys down sends no further events. Refused with
// eventHotKeyExistsErr when another program holds the combination, eventHotKeyInvalidErr when the
// keyboard has no such key or, on a desktop that will not take typing keys from every
// application, when `modifiers` hold none of Control, Option and Command; then *outRef is set to
// null and nothing stays registered.
OSStatus RegisterEventHotKey(uint32_t keyCode, uint32_t modifiers, EventHotKeyID hotKeyID,
                             EventTargetRef target, uint32_t options, EventHotKeyRef* outRef);

// Unregisters a hot key; its combination no longer sends events. paramErr for null or an unknown
// reference.
OSStatus UnregisterEventHotKey(EventHotKeyRef hotKey);

// The class and kind of an event, and the hot-key identifier it carries (paramErr when none).
OSType GetEventClass(EventRef event);
uint32_t GetEventKind(EventRef event);
OSStatus GetEventHotKeyID(EventRef event, EventHotKeyID* outID);
