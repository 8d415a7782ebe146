#pragma once
// The text a key shows on GNOME Shell's keyboard layout, with xkbcommon. The Shell names its
// layout in xkb's terms; the keymap is compiled from those names by xkb's rules, as mutter
// compiles its own. Without the names, the keymap the Shell hands its Wayland clients will do.

#include <cstdint>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace gnome {

// A keyboard layout as xkb names it: "de", "nodeadkeys", "ctrl:nocaps,compose:ralt".
struct LayoutNames {
  std::string layout;
  std::string variant;
  std::string options;
  friend bool operator==(const LayoutNames&, const LayoutNames&) = default;
};

class KeyCaps {
 public:
  KeyCaps();
  ~KeyCaps();
  KeyCaps(const KeyCaps&) = delete;
  KeyCaps& operator=(const KeyCaps&) = delete;

  // The text of the key at the position of the program's key code with no modifier held, as
  // UTF-8 and as the layout gives it (not upper-cased); a dead key shows the accent it puts on
  // the next letter. Empty when the key shows nothing readable, the keyboard lacks it, or xkb
  // knows no such layout.
  std::string text(const LayoutNames& names, uint32_t virtualKey);
  // The same on the first layout of a whole keymap in xkb's text format, as a Wayland compositor
  // sends it; empty when it does not compile.
  std::string textOnKeymap(const std::string& keymap, uint32_t virtualKey);

 private:
  xkb_keymap* keymapFor(const LayoutNames& names);
  xkb_keymap* keymapFor(const std::string& text);

  xkb_context* context_ = nullptr;
  // The last layout's keymap: it changes only when the user switches layouts.
  LayoutNames compiledNames_;
  xkb_keymap* keymap_ = nullptr;
  // The last keymap compiled from text, and that text.
  std::string compiledText_;
  xkb_keymap* textKeymap_ = nullptr;
};

}  // namespace gnome
