#pragma once
// A stored key combination in GNOME Shell's accelerator syntax.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/keys.h"

namespace gnome {

// The modifiers as the Shell names them, then the key by its key code: "<Control>0x19" for
// Control+W. The key code names the key's position, as the stored key code does, so the Shell
// takes the same key on every layout, the key whose cap the program shows. Nothing when the
// keyboard has no key at that position or the key is a modifier itself.
std::optional<std::string> shellAccelerator(platform::KeyCombination combination);

// The Shell's (and xkb's) key code at the position of the virtual key: the kernel's code plus 8.
// Nothing for a key the table does not hold, a modifier key among them.
std::optional<uint16_t> shellKeyCode(uint32_t virtualKey);

// The virtual key at the Shell's (and xkb's) key code: the other way round. Nothing for a key
// code the table does not hold, a modifier key's among them.
std::optional<uint16_t> virtualKeyForShellKeyCode(uint32_t keyCode);

// Whether the combination holds Control, Alt or Super: without one it would take a typing key
// (or Shift and one) from every application.
bool hasCommandModifier(platform::KeyCombination combination);

}  // namespace gnome
