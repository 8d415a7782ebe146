#pragma once
// Keymaps in xkb's text format, as a compositor sends them, compiled by xkbcommon for the tests.

#include <string>

namespace wlroots_test {

// The keymap of these layouts ("de", "us,de"), evdev rules and a pc105 keyboard; empty when
// xkbcommon cannot compile it.
std::string keymapText(const std::string& layouts);

}  // namespace wlroots_test
