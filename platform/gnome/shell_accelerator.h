#pragma once
// A stored key combination in GNOME Shell's accelerator syntax.

#include <optional>
#include <string>

#include "platform/keys.h"

namespace gnome {

// The modifiers as the Shell names them, then the key by its key code: "<Control>0x19" for
// Control+W. The key code names the key's position, as the stored key code does, so the Shell
// takes the same key on every layout, the key whose cap the program shows. Nothing when the
// keyboard has no key at that position or the key is a modifier itself.
std::optional<std::string> shellAccelerator(platform::KeyCombination combination);

// Whether the combination holds Control, Alt or Super: without one it would take a typing key
// (or Shift and one) from every application.
bool hasCommandModifier(platform::KeyCombination combination);

}  // namespace gnome
