#pragma once
// The program's key combinations in the words of sway's bindsym: xkb key symbol names and
// sway's modifier names ("Ctrl+Mod1+w").

#include <cstdint>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace sway {

// The key symbol sway binds for the key at this position on a US keyboard ("w", "bracketleft",
// "F5", "KP_Enter"), from the key table (platform/keycodes/); nothing for a modifier key or a
// key the table lacks.
std::optional<std::string> keySymbolName(uint32_t keyCode);

// The combination as bindsym takes it: modifiers, then the key ("Ctrl+Shift+w"); nothing for a
// key the table lacks.
std::optional<std::string> bindsymCombination(platform::KeyCombination combination);

}  // namespace sway
