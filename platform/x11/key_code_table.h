#pragma once
// The fixed correspondence between the program's virtual key codes (physical key positions, as
// the stored settings number them) and X key codes (the kernel's evdev codes plus 8, the same on
// every layout).

#include <cstdint>
#include <optional>

#include <xcb/xcb.h>

namespace x11 {

// The X key code at the position of `virtualKey`, or nothing for a key this keyboard lacks.
std::optional<xcb_keycode_t> xKeycodeForVirtualKey(uint32_t virtualKey);

// The virtual key code of the key at X key code `keycode`, or nothing.
std::optional<uint16_t> virtualKeyForXKeycode(xcb_keycode_t keycode);

}  // namespace x11
