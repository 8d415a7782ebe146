// Key cap texts from the keymap the server has at the time of the call, so a layout switched a
// moment ago is the one read.

#include "platform/x11/keyboard_layout.h"

#include <array>
#include <memory>
#include <utility>

#include <xkbcommon/xkbcommon.h>

#include "platform/x11/key_code_table.h"

namespace x11 {

namespace {

// Dead keys produce no text of their own; show the accent they put on the next letter.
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

// A key cap shows something a user can read: no control character, no surrogate.
bool readable(char32_t c) {
  return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && !(c >= 0xD800 && c < 0xE000) &&
         c <= 0x10FFFF;
}

char32_t characterOfKey(const KeyboardLayoutSnapshot& layout, xcb_keycode_t keycode) {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), &xkb_context_unref);
  if (!context)
    return 0;
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_string(context.get(), layout.keymapText.c_str(),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS),
      &xkb_keymap_unref);
  if (!keymap)
    return 0;
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()),
                                                               &xkb_state_unref);
  if (!state)
    return 0;
  xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, layout.group);
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state.get(), keycode);
  if (keysym == XKB_KEY_NoSymbol)
    return 0;
  if (const char32_t c = xkb_keysym_to_utf32(keysym))
    return c;
  return spacingFormOfDeadKey(keysym);
}

}  // namespace

std::string keyCapText(const KeyboardLayoutSnapshot& layout, xcb_keycode_t keycode) {
  const char32_t c = characterOfKey(layout, keycode);
  if (!readable(c))
    return {};
  return utf8(c);
}

std::string keyCapTextOnServerLayout(uint32_t virtualKey) {
  const std::optional<xcb_keycode_t> keycode = xKeycodeForVirtualKey(virtualKey);
  if (!keycode)
    return {};
  const std::optional<KeyboardLayoutSnapshot> layout = currentServerLayout();
  if (!layout)
    return {};
  return keyCapText(*layout, *keycode);
}

}  // namespace x11
