#include "platform/gnome/key_caps.h"

#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "platform/gnome/shell_accelerator.h"
#include "platform/xkb/key_cap_text.h"

namespace gnome {

KeyCaps::KeyCaps() : context_(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)) {}

KeyCaps::~KeyCaps() {
  xkb_keymap_unref(textKeymap_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

// A layout xkb does not know compiles to no keymap: its keys show nothing rather than another
// layout's.
xkb_keymap* KeyCaps::keymapFor(const LayoutNames& names) {
  if (keymap_ && names == compiledNames_)
    return keymap_;
  // The pointer is cleared right after the release because the early return below would otherwise
  // leave a freed keymap for the destructor to release again.
  xkb_keymap_unref(keymap_);
  keymap_ = nullptr;
  if (!context_ || names.layout.empty())
    return nullptr;
  const xkb_rule_names rules{"evdev", "pc105", names.layout.c_str(), names.variant.c_str(),
                             names.options.c_str()};
  keymap_ = xkb_keymap_new_from_names(context_, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
  // After a failed compile the names are stored too, but reuse also needs a keymap, so the next
  // call tries again.
  compiledNames_ = names;
  return keymap_;
}

xkb_keymap* KeyCaps::keymapFor(const std::string& text) {
  if (textKeymap_ && text == compiledText_)
    return textKeymap_;
  xkb_keymap_unref(textKeymap_);
  textKeymap_ = nullptr;
  if (!context_ || text.empty())
    return nullptr;
  textKeymap_ = xkb_keymap_new_from_buffer(context_, text.data(), text.size(),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  compiledText_ = text;
  return textKeymap_;
}

namespace {

// On the keymap's first layout, no modifier held.
std::string keyText(xkb_keymap* keymap, uint32_t virtualKey) {
  const std::optional<uint16_t> keycode = shellKeyCode(virtualKey);
  if (!keycode || !keymap)
    return {};
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap),
                                                               &xkb_state_unref);
  return xkb_text::keyCapText(state.get(), *keycode);
}

}  // namespace

std::string KeyCaps::text(const LayoutNames& names, uint32_t virtualKey) {
  return keyText(keymapFor(names), virtualKey);
}

std::string KeyCaps::textOnKeymap(const std::string& keymap, uint32_t virtualKey) {
  return keyText(keymapFor(keymap), virtualKey);
}

}  // namespace gnome
