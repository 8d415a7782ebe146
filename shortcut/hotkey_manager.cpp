#include "shortcut/hotkey_manager.h"

#include "platform/desktop.h"
#include "tracking/window_tracker.h"

HotkeyManager& HotkeyManager::shared() {
  // Never released: the hot key stays registered until the process ends.
  static auto* manager = new HotkeyManager();
  return *manager;
}

void HotkeyManager::register_(uint32_t keyCode, uint32_t modifiers) {
  // The old hot key goes first: a refusal then leaves no key registered rather than a stale one,
  // and one press never makes two switches.
  unregister();
  const platform::HotKeyRegistration result = platform::desktop().registerHotKey(
      {keyCode, modifiers}, [] { WindowTracker::shared().toggleToPrevious(); });
  registration = result.id;
  refusal = result.accepted() ? "" : result.refusal;
}

void HotkeyManager::unregister() {
  if (registration != 0)
    platform::desktop().unregisterHotKey(registration);
  registration = 0;
  refusal.clear();
}
