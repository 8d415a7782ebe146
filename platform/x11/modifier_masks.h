#pragma once
// The program's hot-key modifier bits in X terms, and the lock modifiers a grab must allow for.

#include <cstdint>
#include <vector>

namespace x11 {

// Control, Option, Command and Shift as X modifier masks: Control, Mod1 (Alt), Mod4 (Super) and
// Shift. Other bits have no X counterpart and add nothing.
uint16_t xModifiersForHotKey(uint32_t hotKeyModifiers);

// The masks of Caps Lock, Num Lock and Scroll Lock as the server's modifier map has them now.
uint16_t currentLockMasks();

// `modifiers` combined with every subset of the bits in `lockMasks`, `modifiers` itself first.
std::vector<uint16_t> lockVariants(uint16_t modifiers, uint16_t lockMasks);

}  // namespace x11
