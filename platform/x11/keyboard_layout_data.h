#pragma once
// The keyboard layout as the layout translation takes it: the server's keymap, written out as
// xkb text, with the layout group in use. Self-contained, so a translation needs no connection.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace x11 {

struct KeyboardLayoutSnapshot {
  std::string keymapText;
  uint32_t group = 0;
};

std::vector<uint8_t> encodeLayout(const KeyboardLayoutSnapshot& layout);

// Reads bytes made by encodeLayout; nothing when they are not such bytes.
std::optional<KeyboardLayoutSnapshot> decodeLayout(const uint8_t* bytes);

// The keymap and layout group the server uses right now, or nothing without a connection.
std::optional<KeyboardLayoutSnapshot> currentServerLayout();

}  // namespace x11
