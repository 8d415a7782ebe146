#pragma once
// The text a key shows on the keyboard layout in use, with xkbcommon.

#include <cstdint>
#include <string>

#include <xcb/xcb.h>

#include "platform/x11/keyboard_layout_data.h"

namespace x11 {

// The text of the key at X key code `keycode` with no modifier held, as UTF-8 and as the layout
// gives it; a dead key shows the accent it puts on the next letter. Empty when the key shows
// nothing or the keymap does not compile.
std::string keyCapText(const KeyboardLayoutSnapshot& layout, xcb_keycode_t keycode);

// The same for the key at the position of the program's key code `virtualKey`, on the keymap
// and layout group the server uses at the time of the call. Empty without a connection and for
// a key the keyboard lacks.
std::string keyCapTextOnServerLayout(xcb_connection_t* c, uint32_t virtualKey);

}  // namespace x11
