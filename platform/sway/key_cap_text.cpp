#include "platform/sway/key_cap_text.h"

#include <optional>

#include <xkbcommon/xkbcommon.h>

#include "platform/sway/key_names.h"

namespace sway {

std::string keyCapText(uint32_t keyCode) {
  const std::optional<std::string> name = keySymbolName(keyCode);
  if (!name)
    return {};
  const xkb_keysym_t keysym = xkb_keysym_from_name(name->c_str(), XKB_KEYSYM_NO_FLAGS);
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
