#pragma once
// The key a key symbol stands for, in the program's numbering (platform/virtual_key_codes.h), as
// a US keyboard places it: the same key whether Shift is held ("A" and "a", "!" and "1"), and the
// PC keys the X11 desktop gives codes of their own (Print is F13, Insert Help). This is how the
// desktops that bind their hot keys by key symbol (sway's bindsym) name a key.

#include <cstdint>
#include <optional>

#include "platform/keys.h"

namespace qtkit::ui {

// The port's modifiers for Qt's `qtModifiers` (Qt::KeyboardModifiers as bits).
platform::Modifiers modifiersFromQt(uint32_t qtModifiers);

// The key code of `keysym` (an xkb key symbol); nothing for a modifier key or a symbol the table
// lacks.
std::optional<uint16_t> keyCodeForKeysym(uint32_t keysym);

// The press the recorder records for `keysym` with Qt's modifiers `qtModifiers` (Qt::
// KeyboardModifiers as bits); nothing where keyCodeForKeysym has nothing.
std::optional<platform::KeyEvent> keyEventForKeysym(uint32_t keysym, uint32_t qtModifiers);

}  // namespace qtkit::ui
