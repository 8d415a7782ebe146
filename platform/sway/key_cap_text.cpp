#include "platform/sway/key_cap_text.h"

#include <xkbcommon/xkbcommon.h>

#include "platform/keycodes/key_table.h"

namespace sway {

std::string keyCapText(uint32_t keyCode) {
  // The symbol bindsym binds for the key (key_names.h): none for a modifier key.
  const keycodes::Key* key = keycodes::keyOfCode(keyCode);
  if (!key || key->symbol == 0)
    return {};
  const xkb_keysym_t keysym = key->symbol;
  const uint32_t character = xkb_keysym_to_utf32(keysym);
  // Control characters (Return, Tab, Escape) and the space show nothing readable.
  if (character <= 0x20 || character == 0x7f)
    return {};
  char text[8] = {};
  if (xkb_keysym_to_utf8(keysym, text, sizeof text) <= 1)
    return {};
  return text;
}

}  // namespace sway
