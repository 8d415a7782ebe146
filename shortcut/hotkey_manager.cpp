#include "shortcut/hotkey_manager.h"

#include "platform/desktop.h"
#include "tracking/window_tracker.h"

HotkeyManager& HotkeyManager::shared() {
  // Never released: the hot key stays registered until the process ends.
  static auto* manager = new HotkeyManager();
  return *manager;
}

void HotkeyManager::register_(uint32_t keyCode, platform::Modifiers modifiers) {
  // The old hot key goes first: a refusal then leaves no key registered rather than a stale one,
  // and one press never makes two switches.
  unregister();
  platform::HotKeyCallbacks callbacks;
  callbacks.pressed = [] { WindowTracker::shared().toggleToPrevious(); };
  // A later answer for a registration replaced since is stale. The manager lives for the whole
  // run, so the callback may reach it.
  callbacks.changed = [this](const platform::HotKeyRegistration& now) {
    if (now.id == 0 || now.id != registration)
      return;
    take(now);
    if (registrationChanged)
      registrationChanged();
  };
  take(platform::desktop().registerHotKey({keyCode, modifiers}, std::move(callbacks)));
}

void HotkeyManager::take(const platform::HotKeyRegistration& result) {
  registration = result.id;
  held = result.held && result.id != 0;
  problem = held ? platform::HotKeyProblem::None : result.problem;
  refusal = held ? "" : result.refusal;
}

void HotkeyManager::unregister() {
  if (registration != 0)
    platform::desktop().unregisterHotKey(registration);
  registration = 0;
  held = false;
  problem = platform::HotKeyProblem::None;
  refusal.clear();
}
