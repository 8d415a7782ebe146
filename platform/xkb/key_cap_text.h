#pragma once
// What a key cap shows, read from an xkbcommon keymap: shared by the desktops that know the
// layout in use as a keymap (the X11 server's, the GNOME Shell's layout names compiled here).

#include <xkbcommon/xkbcommon.h>

#include <string>

namespace xkb_text {

// The text on the key at `keycode` in `state` (its layout, group and modifiers): the character it
// types, or for a dead key the accent it puts on the next letter in its spacing form. Empty for a
// key that types nothing a user can read (a control character, a function key).
std::string keyCapText(xkb_state* state, xkb_keycode_t keycode);

}  // namespace xkb_text
