#pragma once
// The shortcut as a system-wide hot key: each press switches to the previous window.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/keys.h"

class HotkeyManager {
 public:
  // The single manager, made at its first use and kept for the whole run.
  static HotkeyManager& shared();

  // Makes this combination the hot key, replacing the one registered before (even when it is the
  // same). The values go to the desktop unchanged. Never fails from the caller's side; whether
  // the desktop took it is kept in lastRegistrationAccepted(), and why not in lastRefusal(). A
  // registration the desktop keeps waiting becomes accepted once the desktop takes it.
  void register_(uint32_t keyCode, platform::Modifiers modifiers);

  // Removes the hot key.
  void unregister();

  // Whether a hot key is live: the desktop holds the latest register_() and nothing has
  // unregistered it since. False before the first registration.
  bool lastRegistrationAccepted() const { return held; }
  // The desktop's reason for not holding the latest register_(); empty otherwise.
  const std::string& lastRefusal() const { return refusal; }
  platform::HotKeyProblem lastProblem() const { return problem; }
  // Whether the desktop takes the hot key later, once the problem ends.
  bool waitsForCombination() const { return registration != 0 && !held; }

  // Called each time the desktop takes or loses the registered combination later. One observer;
  // an empty function removes it.
  void onRegistrationChanged(std::function<void()> observer) {
    registrationChanged = std::move(observer);
  }

 private:
  HotkeyManager() = default;
  friend struct HotkeyManagerProbe;  // tests make managers of their own

  void take(const platform::HotKeyRegistration& result);

  uint64_t registration = 0;  // the desktop's id of the registration; 0 for none
  bool held = false;
  platform::HotKeyProblem problem = platform::HotKeyProblem::None;
  std::string refusal;
  std::function<void()> registrationChanged;
};
