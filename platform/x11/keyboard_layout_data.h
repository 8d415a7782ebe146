#pragma once
// The keyboard layout in use: the server's keymap, written out as xkb text, with the layout group
// in use. Self-contained, so reading a key's text from it needs no connection.

#include <cstdint>
#include <optional>
#include <string>

#include <xcb/xcb.h>

namespace x11 {

struct KeyboardLayoutSnapshot {
  std::string keymapText;
  uint32_t group = 0;
};

// The keymap and layout group the server uses right now, or nothing without a connection or
// without the keyboard extension.
std::optional<KeyboardLayoutSnapshot> currentServerLayout(xcb_connection_t* c);

}  // namespace x11
