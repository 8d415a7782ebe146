#include "shortcut/hotkey_manager.h"

#include "tracking/window_tracker.h"

namespace {

constexpr EventTypeSpec kHotKeyPressed = {kEventClassKeyboard, kEventHotKeyPressed};
constexpr EventHotKeyID kHotKeyID = {FourCharCode("PEND"), 1};

// Every press of the hot key makes one switch; returning noErr ends the event here.
OSStatus hotKeyHandler(EventHandlerCallRef /*nextHandler*/, EventRef /*event*/,
                       void* /*userData*/) {
  WindowTracker::shared().toggleToPrevious();
  return noErr;
}

}  // namespace

HotkeyManager& HotkeyManager::shared() {
  // Never released: the hot key stays registered until the process ends.
  static auto* manager = new HotkeyManager();
  return *manager;
}

void HotkeyManager::register_(uint32_t keyCode, uint32_t modifiers) {
  // The old hot key goes first, and its handler with it: one handler is enough for any hot key,
  // and a second would make a press switch twice or more.
  unregister();
  const OSStatus installed = InstallEventHandler(GetApplicationEventTarget(), hotKeyHandler, 1,
                                                 &kHotKeyPressed, nullptr, &eventHandler);
  const OSStatus registered = RegisterEventHotKey(keyCode, modifiers, kHotKeyID,
                                                  GetApplicationEventTarget(), 0, &eventHotKeyRef);
  lastRegistrationAccepted_ =
      installed == noErr && registered == noErr && eventHandler && eventHotKeyRef;
}

void HotkeyManager::unregister() {
  if (eventHotKeyRef) {
    UnregisterEventHotKey(eventHotKeyRef);
    eventHotKeyRef = nullptr;
  }
  if (eventHandler) {
    RemoveEventHandler(eventHandler);
    eventHandler = nullptr;
  }
  lastRegistrationAccepted_ = false;
}
