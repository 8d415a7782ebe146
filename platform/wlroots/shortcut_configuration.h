#pragma once
// The shortcut on these compositors is the compositor's own: the user binds the program's
// `--toggle` in the compositor's configuration, and the program shows the line to put there.

#include <string>

#include "platform/keys.h"

namespace wlroots {

// The configuration line that makes the combination run `pendulumware --toggle`, in sway's
// syntax (sway and i3 read it as it is):
//   bindsym --no-repeat Ctrl+Alt+w exec pendulumware --toggle
// `--no-repeat`: holding the keys toggles once. The key is named by its keysym on the US
// layout, the layout the program's key codes are named after; on another layout the binding
// is on the key that types that character. Empty when the key has no name here (a modifier key
// itself, or a code the program does not know), when the combination carries other modifier
// bits than the four, or when it has none of Ctrl, Alt and Super (a typing key is never bound).
std::string shortcutConfigurationLine(platform::KeyCombination combination);

}  // namespace wlroots
