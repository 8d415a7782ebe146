#pragma once
// The text on the key a hot key of sway's is pressed with. sway binds key symbols (bindsym): a
// combination made of the key symbol "w" fires on whichever key of the keyboard in use types w.
// The key cap text of a key code is therefore the character of the key symbol the program binds
// for it (key_names.h), whatever the layout, and never that of the key at the same position.

#include <cstdint>
#include <string>

namespace sway {

// The key symbol's character as UTF-8 ("w", "/"); empty for a key that types no readable
// character (Return, F5) or that sway::keySymbolName does not name.
std::string keyCapText(uint32_t keyCode);

}  // namespace sway
