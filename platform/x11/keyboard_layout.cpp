// Text input sources and the layout translation with xkbcommon. The keymap and layout group are
// read from the server each time the current source is asked for, so a layout switched a moment
// ago is the one translated.

#include <array>
#include <memory>
#include <utility>

#include <xkbcommon/xkbcommon.h>

#include "platform/text_input_sources.h"
#include "platform/x11/key_code_table.h"
#include "platform/x11/keyboard_layout_data.h"

const std::string kTISPropertyUnicodeKeyLayoutData = "TISPropertyUnicodeKeyLayoutData";

namespace {

class ServerInputSource : public TISInputSource {
 public:
  explicit ServerInputSource(CFDataRef layout) : layout_(std::move(layout)) {}
  const CFDataRef& layout() const { return layout_; }

 private:
  CFDataRef layout_;
};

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

size_t writeUtf16(char32_t c, UniCharCount max, UniChar out[]) {
  if (c < 0x10000) {
    if (max < 1)
      return 0;
    out[0] = static_cast<UniChar>(c);
    return 1;
  }
  if (max < 2)
    return 0;
  c -= 0x10000;
  out[0] = static_cast<UniChar>(0xD800 + (c >> 10));
  out[1] = static_cast<UniChar>(0xDC00 + (c & 0x3FF));
  return 2;
}

// The modifier bits of the translation's modifier state (the hot-key bits shifted down by 8).
constexpr uint32_t kShiftState = shiftKey >> 8;
constexpr uint32_t kCapsLockState = 0x04;

char32_t characterOfKey(const x11::KeyboardLayoutSnapshot& layout, xcb_keycode_t keycode,
                        uint32_t modifierState) {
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
  xkb_mod_mask_t mods = 0;
  if (modifierState & kShiftState) {
    mods |= 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);
  }
  if (modifierState & kCapsLockState) {
    mods |= 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_CAPS);
  }
  xkb_state_update_mask(state.get(), mods, 0, 0, 0, 0, layout.group);
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state.get(), keycode);
  if (keysym == XKB_KEY_NoSymbol)
    return 0;
  if (const char32_t c = xkb_keysym_to_utf32(keysym))
    return c;
  return spacingFormOfDeadKey(keysym);
}

}  // namespace

const uint8_t* CFDataGetBytePtr(const CFDataRef& data) {
  return data ? data->bytes().data() : nullptr;
}

TISInputSourceRef TISCopyCurrentKeyboardInputSource() {
  std::optional<x11::KeyboardLayoutSnapshot> layout = x11::currentServerLayout();
  if (!layout)
    return nullptr;
  return std::make_shared<ServerInputSource>(
      std::make_shared<const CFData>(x11::encodeLayout(*layout)));
}

std::shared_ptr<const NSObject> TISGetInputSourceProperty(const TISInputSourceRef& source,
                                                          const std::string& propertyKey) {
  auto server = std::dynamic_pointer_cast<ServerInputSource>(source);
  if (!server || propertyKey != kTISPropertyUnicodeKeyLayoutData)
    return nullptr;
  return server->layout();
}

// One kind of keyboard: positions are named by the ANSI layout.
uint8_t LMGetKbdType() {
  return 0;
}

OSStatus UCKeyTranslate(const UCKeyboardLayout* keyLayoutPtr, uint16_t virtualKeyCode, uint16_t,
                        uint32_t modifierKeyState, uint32_t, uint32_t, uint32_t* deadKeyState,
                        UniCharCount maxStringLength, UniCharCount* actualStringLength,
                        UniChar unicodeString[]) {
  if (!keyLayoutPtr || !unicodeString || !actualStringLength)
    return paramErr;
  *actualStringLength = 0;
  if (deadKeyState)
    *deadKeyState = 0;
  const std::optional<x11::KeyboardLayoutSnapshot> layout =
      x11::decodeLayout(reinterpret_cast<const uint8_t*>(keyLayoutPtr));
  if (!layout)
    return paramErr;
  const std::optional<xcb_keycode_t> keycode = x11::xKeycodeForVirtualKey(virtualKeyCode);
  if (!keycode)
    return noErr;
  const char32_t c = characterOfKey(*layout, *keycode, modifierKeyState);
  if (c != 0)
    *actualStringLength = writeUtf16(c, maxStringLength, unicodeString);
  return noErr;
}
