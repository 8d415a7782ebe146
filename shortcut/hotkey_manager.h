#pragma once
// The shortcut as a system-wide hot key: each press switches to the previous window.

#include <cstdint>

#include "platform/carbon_events.h"

class HotkeyManager {
 public:
  // The single manager, made at its first use and kept for the whole run.
  static HotkeyManager& shared();

  // Makes this combination the hot key, replacing the one registered before (even when it is the
  // same). The values go to the platform unchanged. Never fails from the caller's side; whether
  // the platform took it is kept in lastRegistrationAccepted().
  void register_(uint32_t keyCode, uint32_t modifiers);

  // Removes the hot key and its handler. Nothing in the program needs it today.
  void unregister();

  // Whether a hot key is live: the platform accepted the latest register_() and nothing has
  // unregistered it since. False before the first registration.
  bool lastRegistrationAccepted() const { return lastRegistrationAccepted_; }

 private:
  HotkeyManager() = default;
  friend struct HotkeyManagerProbe;  // tests make managers of their own

  EventHotKeyRef eventHotKeyRef = nullptr;  // the registered hot key, if any
  EventHandlerRef eventHandler = nullptr;   // the installed handler, if any
  bool lastRegistrationAccepted_ = false;
};
