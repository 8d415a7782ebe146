#pragma once
// The display text of a shortcut, such as Ctrl+W or Cmd+Shift+F5.

#include <cstdint>
#include <string>

#include "platform/keys.h"

struct Prefs {
  // Modifier names first, as the desktop names them (Ctrl+, Alt+, Super+, Shift+ in that order),
  // then the key: its name for the keys that have one, else the upper-cased character it shows
  // on the keyboard layout in use right now, else "Key" and the code. Reads the layout afresh on
  // every call.
  static std::string humanReadable(uint32_t keyCode, platform::Modifiers modifiers);
};
