#pragma once
// The program's key combinations in Qt's key codes, the numbers KGlobalAccel takes. KWin turns
// each key press into such a number, from the symbol the layout gives the key and the modifiers
// held, and KGlobalAccel compares it with the registered ones. The program's key codes name
// positions, so each position is given the symbols a US layout puts there (the key table,
// platform/keycodes/).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace kde {

// The combination as one Qt key code (key | modifiers) the way KWin reports its press: with Shift
// held, a key whose shifted symbol is no letter reports that symbol without Shift (Ctrl+Shift+1
// is Ctrl+!), and a keypad key reports the key of its character (Ctrl+keypad 1 is Ctrl+1, the
// same shortcut as Ctrl and the main 1). Nothing when the key cannot be part of a shortcut.
std::optional<int> qtKeyCombination(platform::KeyCombination combination);

// The character the key shows with no modifier held on a US layout ("w", "1", "["), the layout by
// which the program's key codes name keys on KDE; empty for a key that shows none (arrows,
// function keys, the keypad).
std::string usKeyCharacter(uint32_t keyCode);

}  // namespace kde
