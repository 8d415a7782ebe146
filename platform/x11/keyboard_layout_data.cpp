#include "platform/x11/keyboard_layout_data.h"

#include <cstring>
#include <memory>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/x11/x_connection.h"

namespace x11 {

namespace {

constexpr char kMagic[4] = {'P', 'X', 'K', 'B'};

struct Header {
  char magic[4];
  uint32_t group;
  uint32_t textLength;  // without the terminating NUL that follows the text
};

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

std::vector<uint8_t> encodeLayout(const KeyboardLayoutSnapshot& layout) {
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.group = layout.group;
  header.textLength = static_cast<uint32_t>(layout.keymapText.size());
  std::vector<uint8_t> bytes(sizeof header + layout.keymapText.size() + 1, 0);
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, layout.keymapText.data(), layout.keymapText.size());
  return bytes;
}

std::optional<KeyboardLayoutSnapshot> decodeLayout(const uint8_t* bytes) {
  if (!bytes)
    return std::nullopt;
  Header header;
  std::memcpy(&header, bytes, sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  const char* text = reinterpret_cast<const char*>(bytes + sizeof header);
  if (text[header.textLength] != '\0')
    return std::nullopt;
  return KeyboardLayoutSnapshot{std::string(text, header.textLength), header.group};
}

std::optional<KeyboardLayoutSnapshot> currentServerLayout() {
  xcb_connection_t* c = connection();
  if (!c || xcb_connection_has_error(c))
    return std::nullopt;
  if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                   nullptr)) {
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
