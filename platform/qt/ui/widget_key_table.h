#pragma once
// The key a key symbol stands for, in the program's numbering (platform/virtual_key_codes.h), as
// a US keyboard places it (the key table, platform/keycodes/): the same key whether Shift is held
// ("A" and "a", "!" and "1"), and a PC keyboard's keys in the places of a Mac keyboard's (Print is
// F13, Insert Help). This is how the desktops that bind their hot keys by key symbol (sway's
// bindsym, KWin's Qt keys) name a key.

#include <cstdint>
#include <optional>

#include "platform/keys.h"

namespace qtkit::ui {

// The port's modifiers for Qt's `qtModifiers` (Qt::KeyboardModifiers as bits).
platform::Modifiers modifiersFromQt(uint32_t qtModifiers);

// The key code of `keysym` (an xkb key symbol) typed with Shift held or not, from the key table
// (keycodes::keyOfSymbol); nothing for a modifier key or a symbol the table lacks.
std::optional<uint16_t> keyCodeForKeysym(uint32_t keysym, bool shiftHeld = false);

// The press the recorder records for `keysym` with Qt's modifiers `qtModifiers` (Qt::
// KeyboardModifiers as bits); nothing where keyCodeForKeysym has nothing.
std::optional<platform::KeyEvent> keyEventForKeysym(uint32_t keysym, uint32_t qtModifiers);

}  // namespace qtkit::ui
