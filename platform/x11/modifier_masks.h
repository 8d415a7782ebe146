#pragma once
// The program's hot-key modifier bits in X terms, and the lock modifiers a grab must allow for.

#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

#include "platform/keys.h"

namespace x11 {

// Ctrl, Alt, Super and Shift as X modifier masks: Control, Mod1, Mod4 and Shift.
uint16_t xModifiersForHotKey(platform::Modifiers modifiers);
// The modifiers an X modifier state holds; lock bits are left out.
platform::Modifiers modifiersOfXState(uint16_t state);

// The masks of Caps Lock, Num Lock and Scroll Lock as the server's modifier map has them now;
// Caps Lock's alone without a connection.
uint16_t currentLockMasks(xcb_connection_t* c);

// `modifiers` combined with every subset of the bits in `lockMasks`, `modifiers` itself first.
std::vector<uint16_t> lockVariants(uint16_t modifiers, uint16_t lockMasks);

}  // namespace x11
