#pragma once
// The shortcut value and its two stored settings.

#include <cstdint>
#include <string>

#include "platform/keys.h"

// A key code (a virtual key code of platform/virtual_key_codes.h) with a modifier mask in the
// hot-key encoding: Command 0x100, Shift 0x200, Option 0x800, Control 0x1000.
struct Shortcut {
  uint32_t keyCode;
  uint32_t modifiers;
};

// Control+W.
constexpr uint32_t kDefaultKeyCode = 13;
constexpr uint32_t kDefaultModifiers = platform::kControlKey;

// The keys the shortcut is stored under.
extern const std::string kHotKeyCodeKey;       // "hotKeyCode"
extern const std::string kHotKeyModifiersKey;  // "hotKeyModifiers"

// The stored shortcut with the defaults applied, each value on its own: a key code never stored
// gives 13, a mask of 0 or never stored gives 0x1000. A stored 0 key code is the key at code 0
// and stays 0. A value that does not fit in 32 bits unsigned counts as not stored.
Shortcut loadShortcut();

// Stores both values as they are, the key code first. A save the desktop refuses writes one line
// on standard error naming the shortcut and the reason, and leaves the stored key code as it was.
void saveShortcut(uint32_t keyCode, uint32_t modifiers);

// The modifier mask of a key press's modifier flags: Command, Option, Control and Shift; every
// other flag is ignored.
uint32_t modifierMask(platform::EventFlags fromEventFlags);
