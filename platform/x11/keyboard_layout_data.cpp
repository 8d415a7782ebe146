#include "platform/x11/keyboard_layout_data.h"

#include <memory>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace x11 {

namespace {

// No special setup: the extension as every client of it sets it up.
constexpr auto kNoSetupFlags = static_cast<xkb_x11_setup_xkb_extension_flags>(0);

struct ContextDeleter {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
  void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct StateDeleter {
  void operator()(xkb_state* s) const { xkb_state_unref(s); }
};

}  // namespace

std::optional<KeyboardLayoutSnapshot> currentServerLayout(xcb_connection_t* c) {
  if (!c || xcb_connection_has_error(c))
    return std::nullopt;
  if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   kNoSetupFlags, nullptr, nullptr, nullptr, nullptr)) {
    return std::nullopt;
  }
  const int32_t device = xkb_x11_get_core_keyboard_device_id(c);
  if (device < 0)
    return std::nullopt;
  std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  if (!context)
    return std::nullopt;
  std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(
      xkb_x11_keymap_new_from_device(context.get(), c, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap)
    return std::nullopt;
  std::unique_ptr<xkb_state, StateDeleter> state(
      xkb_x11_state_new_from_device(keymap.get(), c, device));
  if (!state)
    return std::nullopt;
  std::unique_ptr<char, decltype(&std::free)> text(
      xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
  if (!text)
    return std::nullopt;
  return KeyboardLayoutSnapshot{
      text.get(), xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE)};
}

}  // namespace x11
