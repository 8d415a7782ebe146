#include "platform/wlroots/keyboard_map.h"

#include <xkbcommon/xkbcommon.h>

#include <optional>

#include "platform/keycodes/key_table.h"

namespace wlroots {

void KeyboardMap::ContextDeleter::operator()(xkb_context* context) const {
  xkb_context_unref(context);
}

void KeyboardMap::KeymapDeleter::operator()(xkb_keymap* keymap) const {
  xkb_keymap_unref(keymap);
}

KeyboardMap::KeyboardMap() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  if (context_)
    keymap_.reset(xkb_keymap_new_from_names(context_.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

KeyboardMap::~KeyboardMap() = default;

bool KeyboardMap::useKeymap(std::string_view text) {
  if (!context_)
    return false;
  xkb_keymap* compiled =
      xkb_keymap_new_from_buffer(context_.get(), text.data(), text.size(),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!compiled)
    return false;
  keymap_.reset(compiled);
  layout_ = 0;
  return true;
}

void KeyboardMap::selectLayout(uint32_t layout) {
  layout_ = layout;
}

std::string KeyboardMap::keyText(uint32_t virtualKey) const {
  const std::optional<uint32_t> keycode = keycodes::xkbKeycodeOf(virtualKey);
  if (!keymap_ || !keycode)
    return {};
  xkb_state* state = xkb_state_new(keymap_.get());
  if (!state)
    return {};
  const uint32_t layouts = xkb_keymap_num_layouts(keymap_.get());
  xkb_state_update_mask(state, 0, 0, 0, 0, 0, layout_ < layouts ? layout_ : 0);
  char text[64] = {};
  const int length = xkb_state_key_get_utf8(state, *keycode, text, sizeof text);
  xkb_state_unref(state);
  // Nothing, or a control character: the key shows no text.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof text ||
      static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7f)
    return {};
  return std::string(text, static_cast<size_t>(length));
}

}  // namespace wlroots
