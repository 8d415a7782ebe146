#include "platform/gnome/key_caps.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <memory>
#include <utility>

#include "platform/gnome/shell_accelerator.h"

namespace gnome {

namespace {

// Dead keys produce no text of their own; they show the accent they put on the next letter.
char32_t spacingFormOfDeadKey(xkb_keysym_t keysym) {
  static constexpr std::array<std::pair<xkb_keysym_t, char32_t>, 13> kDeadKeys = {{
      {XKB_KEY_dead_grave, U'`'},
      {XKB_KEY_dead_acute, U'\u00B4'},
      {XKB_KEY_dead_circumflex, U'^'},
      {XKB_KEY_dead_tilde, U'~'},
      {XKB_KEY_dead_diaeresis, U'\u00A8'},
      {XKB_KEY_dead_cedilla, U'\u00B8'},
      {XKB_KEY_dead_abovering, U'\u02DA'},
      {XKB_KEY_dead_caron, U'\u02C7'},
      {XKB_KEY_dead_macron, U'\u00AF'},
      {XKB_KEY_dead_breve, U'\u02D8'},
      {XKB_KEY_dead_abovedot, U'\u02D9'},
      {XKB_KEY_dead_doubleacute, U'\u02DD'},
      {XKB_KEY_dead_ogonek, U'\u02DB'},
  }};
  for (const auto& [dead, spacing] : kDeadKeys) {
    if (dead == keysym)
      return spacing;
  }
  return 0;
}

// A key cap shows something a user can read: no control character, no surrogate.
bool readable(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c < 0xE000) &&
         c <= 0x10FFFF;
}

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

char32_t characterOfKey(xkb_keymap* keymap, xkb_keycode_t keycode) {
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap),
                                                               &xkb_state_unref);
  if (!state)
    return 0;
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state.get(), keycode);
  if (keysym == XKB_KEY_NoSymbol)
    return 0;
  if (const char32_t c = xkb_keysym_to_utf32(keysym))
    return c;
  return spacingFormOfDeadKey(keysym);
}

}  // namespace

KeyCaps::KeyCaps() : context_(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)) {}

KeyCaps::~KeyCaps() {
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

// A layout xkb does not know compiles to no keymap: its keys show nothing rather than another
// layout's.
xkb_keymap* KeyCaps::keymapFor(const LayoutNames& names) {
  if (keymap_ && names == compiledNames_)
    return keymap_;
  xkb_keymap_unref(keymap_);
  keymap_ = nullptr;
  if (!context_ || names.layout.empty())
    return nullptr;
  const xkb_rule_names rules{"evdev", "pc105", names.layout.c_str(), names.variant.c_str(),
                             names.options.c_str()};
  keymap_ = xkb_keymap_new_from_names(context_, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
  compiledNames_ = names;
  return keymap_;
}

std::string KeyCaps::text(const LayoutNames& names, uint32_t virtualKey) {
  const std::optional<uint16_t> keycode = shellKeyCode(virtualKey);
  if (!keycode)
    return {};
  xkb_keymap* keymap = keymapFor(names);
  if (!keymap)
    return {};
  const char32_t c = characterOfKey(keymap, *keycode);
  return readable(c) ? utf8(c) : std::string();
}

}  // namespace gnome
