// Key cap texts from the keymap the server has at the time of the call, so a layout switched a
// moment ago is the one read.

#include "platform/x11/keyboard_layout.h"

#include <memory>

#include <xkbcommon/xkbcommon.h>

#include "platform/keycodes/key_table.h"
#include "platform/xkb/key_cap_text.h"

namespace x11 {

std::string keyCapText(const KeyboardLayoutSnapshot& layout, xcb_keycode_t keycode) {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES), &xkb_context_unref);
  if (!context)
    return {};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_string(context.get(), layout.keymapText.c_str(),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS),
      &xkb_keymap_unref);
  if (!keymap)
    return {};
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()),
                                                               &xkb_state_unref);
  if (!state)
    return {};
  xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, layout.group);
  return xkb_text::keyCapText(state.get(), keycode);
}

std::string keyCapTextOnServerLayout(xcb_connection_t* c, uint32_t virtualKey) {
  const std::optional<uint32_t> keycode = keycodes::xkbKeycodeOf(virtualKey);
  if (!keycode)
    return {};
  const std::optional<KeyboardLayoutSnapshot> layout = currentServerLayout(c);
  if (!layout)
    return {};
  return keyCapText(*layout, static_cast<xcb_keycode_t>(*keycode));
}

}  // namespace x11
