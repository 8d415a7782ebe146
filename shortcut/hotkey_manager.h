#pragma once
// The shortcut as a system-wide hot key: each press switches to the previous window.

#include <cstdint>
#include <string>

class HotkeyManager {
 public:
  // The single manager, made at its first use and kept for the whole run.
  static HotkeyManager& shared();

  // Makes this combination the hot key, replacing the one registered before (even when it is the
  // same). The values go to the desktop unchanged. Never fails from the caller's side; whether
  // the desktop took it is kept in lastRegistrationAccepted(), and why not in lastRefusal().
  void register_(uint32_t keyCode, uint32_t modifiers);

  // Removes the hot key.
  void unregister();

  // Whether a hot key is live: the desktop accepted the latest register_() and nothing has
  // unregistered it since. False before the first registration.
  bool lastRegistrationAccepted() const { return registration != 0; }
  // The desktop's reason for refusing the latest register_(); empty otherwise.
  const std::string& lastRefusal() const { return refusal; }

 private:
  HotkeyManager() = default;
  friend struct HotkeyManagerProbe;  // tests make managers of their own

  uint64_t registration = 0;  // the desktop's id of the registered hot key; 0 for none
  std::string refusal;
};
