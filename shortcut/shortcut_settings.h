#pragma once
// The shortcut value and its two stored settings.

#include <cstdint>
#include <string>

#include "platform/keys.h"

// A key code (a key number of platform/virtual_key_codes.h) with the modifiers held with it.
struct Shortcut {
  uint32_t keyCode;
  platform::Modifiers modifiers;
};

// Control+W.
constexpr uint32_t kDefaultKeyCode = 13;
constexpr platform::Modifiers kDefaultModifiers = platform::kCtrl;

// The keys the shortcut is stored under.
extern const std::string kHotKeyCodeKey;       // "hotKeyCode"
extern const std::string kHotKeyModifiersKey;  // "hotKeyModifiers"

// The stored modifier mask: Super (Command) 0x100, Shift 0x200, Alt (Option) 0x800,
// Ctrl 0x1000. Stored files keep this numbering on every desktop.
uint32_t storedModifierMask(platform::Modifiers modifiers);
// The modifiers of a stored mask; bits of no modifier are left out.
platform::Modifiers modifiersOfStoredMask(uint32_t mask);

// The stored shortcut with the defaults applied, each value on its own: a key code never stored
// gives 13, a mask of 0 or never stored gives Ctrl (0x1000). A stored 0 key code is the key at
// code 0 and stays 0. A value that does not fit in 32 bits unsigned counts as not stored.
Shortcut loadShortcut();

// Stores both values, the key code first. A save the desktop refuses writes one line on standard
// error naming the shortcut and the reason, and leaves the stored key code as it was.
void saveShortcut(uint32_t keyCode, platform::Modifiers modifiers);
