#pragma once
// Starting the program at login, through the desktop's login item.

class LoginItemManager {
 public:
  LoginItemManager() = delete;

  // Registers (on) or unregisters (off) the program as a login item. A failure writes
  // "Login item error: " and the error's description as one line on standard output. Returns
  // whether the request succeeded, so the caller can show the real state.
  static bool apply(bool on);

  // Whether the program starts at login right now.
  static bool isEnabled();
};
