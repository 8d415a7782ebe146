#pragma once
// The keymap of the compositor's keyboard, with xkbcommon: the text each key shows on it. Plain
// C++: the Wayland side (foreign_toplevels.cpp) hands on the keymap the compositor sends with
// its seat's keyboard, and the layout in use while the program has the keyboard.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct xkb_context;
struct xkb_keymap;

namespace wlroots {

class KeyboardMap {
 public:
  // On the default keymap (the XKB_DEFAULT_* variables', else xkbcommon's own US one) until the
  // compositor sends its own: a compositor whose seat has no keyboard sends none.
  KeyboardMap();
  ~KeyboardMap();
  KeyboardMap(const KeyboardMap&) = delete;
  KeyboardMap& operator=(const KeyboardMap&) = delete;

  // Takes the compositor's keymap, in xkb's text format, on its first layout. False when it
  // does not compile: the keymap before stays.
  bool useKeymap(std::string_view text);
  // The layout in use (the keymap's group); one the keymap lacks is its first.
  void selectLayout(uint32_t layout);

  // The text of the key at the position of the program's key code `virtualKey` with no modifier
  // held, on the layout in use, as UTF-8 and as the layout gives it; empty for a key this
  // keyboard lacks, for a dead key, and for a key that types a control character (Return, Tab).
  std::string keyText(uint32_t virtualKey) const;

 private:
  struct ContextDeleter {
    void operator()(xkb_context* context) const;
  };
  struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const;
  };
  std::unique_ptr<xkb_context, ContextDeleter> context_;
  std::unique_ptr<xkb_keymap, KeymapDeleter> keymap_;
  uint32_t layout_ = 0;
};

}  // namespace wlroots
