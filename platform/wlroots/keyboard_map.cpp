#include "platform/wlroots/keyboard_map.h"

#include <xkbcommon/xkbcommon.h>

#include <optional>
#include <utility>

#include "platform/virtual_key_codes.h"

namespace wlroots {

namespace {

// xkb numbers keys by the kernel's codes plus 8.
constexpr uint32_t kEvdevOffset = 8;

// Virtual key code and the kernel's key code (linux/input-event-codes.h) at the same position,
// the same for every layout: the keys that may show a character. Where a PC keyboard has other
// keys than a Mac one, the PC key takes the Mac key's place, as on the X11 desktop.
using KeyPosition = std::pair<uint16_t, uint16_t>;
// clang-format off
constexpr KeyPosition kPositions[] = {
    {vk::A, 30}, {vk::S, 31}, {vk::D, 32}, {vk::F, 33}, {vk::H, 35}, {vk::G, 34},
    {vk::Z, 44}, {vk::X, 45}, {vk::C, 46}, {vk::V, 47}, {vk::IsoSection, 86}, {vk::B, 48},
    {vk::Q, 16}, {vk::W, 17}, {vk::E, 18}, {vk::R, 19}, {vk::Y, 21}, {vk::T, 20},
    {vk::Digit1, 2}, {vk::Digit2, 3}, {vk::Digit3, 4}, {vk::Digit4, 5}, {vk::Digit6, 7},
    {vk::Digit5, 6}, {vk::Equal, 13}, {vk::Digit9, 10}, {vk::Digit7, 8}, {vk::Minus, 12},
    {vk::Digit8, 9}, {vk::Digit0, 11}, {vk::RightBracket, 27}, {vk::O, 24}, {vk::U, 22},
    {vk::LeftBracket, 26}, {vk::I, 23}, {vk::P, 25}, {vk::Return, 28}, {vk::L, 38},
    {vk::J, 36}, {vk::Quote, 40}, {vk::K, 37}, {vk::Semicolon, 39}, {vk::Backslash, 43},
    {vk::Comma, 51}, {vk::Slash, 53}, {vk::N, 49}, {vk::M, 50}, {vk::Period, 52},
    {vk::Tab, 15}, {vk::Space, 57}, {vk::Grave, 41},
    {vk::KeypadDecimal, 83}, {vk::KeypadMultiply, 55}, {vk::KeypadPlus, 78},
    {vk::KeypadDivide, 98}, {vk::KeypadEnter, 96}, {vk::KeypadMinus, 74},
    {vk::KeypadEquals, 117}, {vk::Keypad0, 82}, {vk::Keypad1, 79}, {vk::Keypad2, 80},
    {vk::Keypad3, 81}, {vk::Keypad4, 75}, {vk::Keypad5, 76}, {vk::Keypad6, 77},
    {vk::Keypad7, 71}, {vk::Keypad8, 72}, {vk::Keypad9, 73},
};
// clang-format on

std::optional<uint32_t> xkbKeycodeOf(uint32_t virtualKey) {
  for (const auto& [virtualCode, evdev] : kPositions) {
    if (virtualCode == virtualKey)
      return evdev + kEvdevOffset;
  }
  return std::nullopt;
}

}  // namespace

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
  const std::optional<uint32_t> keycode = xkbKeycodeOf(virtualKey);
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
