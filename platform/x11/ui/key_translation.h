#pragma once
// Key presses as the program's events carry them: the virtual key code of the physical key, the
// modifier flags, and the text the key types without modifiers.

#include <QKeyEvent>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/event.h"

namespace x11::ui {

struct KeyPress {
  uint16_t keyCode = 0;
  NSEventModifierFlags flags = 0;
  std::string charactersIgnoringModifiers;
};

// Control, Alt (Mod1), Super (Mod4), Shift and Caps Lock of an X modifier state as event flags:
// Control, Option, Command, Shift and Caps Lock.
NSEventModifierFlags modifierFlagsFromXState(uint16_t state);

// True for the keys that only modify others (Shift, Control, Option, Command, Caps Lock, Fn):
// pressing one alone is not a key press the program acts on.
bool isModifierKey(uint16_t virtualKey);

// A press in one of the program's windows, from the X key code Qt read. Nothing for a modifier
// key alone or for a key the virtual key table does not know.
std::optional<KeyPress> keyPressFromQt(const QKeyEvent& event);

// The text a key types with no modifiers held, from its unshifted key symbol: "\r" for Return and
// Enter, "\x1b" for Escape, the character for printable keys, else empty.
std::string charactersForKeysym(uint32_t keysym);

}  // namespace x11::ui
