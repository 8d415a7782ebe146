/*
 * Turns a key in an xkbcommon state into the UTF-8 text for its cap. keyCapText() takes the key's
 * keysym, characterOf() makes it one code point, with 0 for none, and readable() decides whether
 * utf8() gets to encode it.
 */
#include "platform/xkb/key_cap_text.h"

#include <array>
#include <utility>

namespace xkb_text {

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

// Expects a code point readable() has passed, since it checks neither surrogates nor the upper
// limit. U+00B4 takes two bytes: 0xC0 | 2 gives C2, and 0x80 | 0x34 gives B4.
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

char32_t characterOf(xkb_keysym_t keysym) {
  if (keysym == XKB_KEY_NoSymbol)
    return 0;
  // xkbcommon gives 0 for a keysym without a character, dead keys among them, so the table is
  // searched only then.
  if (const char32_t c = xkb_keysym_to_utf32(keysym))
    return c;
  return spacingFormOfDeadKey(keysym);
}

}  // namespace

std::string keyCapText(xkb_state* state, xkb_keycode_t keycode) {
  if (!state)
    return {};
  // A key that yields no keysym, or several at once, comes back as NoSymbol; the 0 made from it
  // fails readable(), and the text is empty.
  const char32_t c = characterOf(xkb_state_key_get_one_sym(state, keycode));
  return readable(c) ? utf8(c) : std::string();
}

}  // namespace xkb_text
