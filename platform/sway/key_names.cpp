#include "platform/sway/key_names.h"

#include <utility>

#include "platform/virtual_key_codes.h"

namespace sway {

namespace {

// clang-format off
constexpr std::pair<uint16_t, const char*> kKeySymbols[] = {
    {vk::A, "a"}, {vk::B, "b"}, {vk::C, "c"}, {vk::D, "d"}, {vk::E, "e"}, {vk::F, "f"},
    {vk::G, "g"}, {vk::H, "h"}, {vk::I, "i"}, {vk::J, "j"}, {vk::K, "k"}, {vk::L, "l"},
    {vk::M, "m"}, {vk::N, "n"}, {vk::O, "o"}, {vk::P, "p"}, {vk::Q, "q"}, {vk::R, "r"},
    {vk::S, "s"}, {vk::T, "t"}, {vk::U, "u"}, {vk::V, "v"}, {vk::W, "w"}, {vk::X, "x"},
    {vk::Y, "y"}, {vk::Z, "z"},
    {vk::Digit0, "0"}, {vk::Digit1, "1"}, {vk::Digit2, "2"}, {vk::Digit3, "3"},
    {vk::Digit4, "4"}, {vk::Digit5, "5"}, {vk::Digit6, "6"}, {vk::Digit7, "7"},
    {vk::Digit8, "8"}, {vk::Digit9, "9"},
    {vk::Minus, "minus"}, {vk::Equal, "equal"}, {vk::LeftBracket, "bracketleft"},
    {vk::RightBracket, "bracketright"}, {vk::Backslash, "backslash"},
    {vk::Semicolon, "semicolon"}, {vk::Quote, "apostrophe"}, {vk::Grave, "grave"},
    {vk::Comma, "comma"}, {vk::Period, "period"}, {vk::Slash, "slash"},
    {vk::F1, "F1"}, {vk::F2, "F2"}, {vk::F3, "F3"}, {vk::F4, "F4"}, {vk::F5, "F5"},
    {vk::F6, "F6"}, {vk::F7, "F7"}, {vk::F8, "F8"}, {vk::F9, "F9"}, {vk::F10, "F10"},
    {vk::F11, "F11"}, {vk::F12, "F12"},
    {vk::LeftArrow, "Left"}, {vk::RightArrow, "Right"}, {vk::UpArrow, "Up"},
    {vk::DownArrow, "Down"},
    {vk::Return, "Return"}, {vk::Tab, "Tab"}, {vk::Space, "space"}, {vk::Escape, "Escape"},
    // The key the program calls Delete erases backwards; Forward Delete is xkb's Delete.
    {vk::Delete, "BackSpace"}, {vk::ForwardDelete, "Delete"},
    {vk::Home, "Home"}, {vk::End, "End"}, {vk::PageUp, "Prior"}, {vk::PageDown, "Next"},
    {vk::KeypadEnter, "KP_Enter"},
    // The keys the recorder takes beyond these (qtkit::ui::keyCodeForKeysym), by the same symbols:
    // a PC keyboard's keys in the places of a Mac keyboard's, F16-F20, the keypad (its digits as
    // Num Lock types them) and the volume keys.
    {vk::F13, "Print"}, {vk::F14, "Scroll_Lock"}, {vk::F15, "Pause"}, {vk::Help, "Insert"},
    {vk::Menu, "Menu"},
    {vk::F16, "F16"}, {vk::F17, "F17"}, {vk::F18, "F18"}, {vk::F19, "F19"}, {vk::F20, "F20"},
    {vk::Keypad0, "KP_0"}, {vk::Keypad1, "KP_1"}, {vk::Keypad2, "KP_2"}, {vk::Keypad3, "KP_3"},
    {vk::Keypad4, "KP_4"}, {vk::Keypad5, "KP_5"}, {vk::Keypad6, "KP_6"}, {vk::Keypad7, "KP_7"},
    {vk::Keypad8, "KP_8"}, {vk::Keypad9, "KP_9"},
    {vk::KeypadDecimal, "KP_Decimal"}, {vk::KeypadMultiply, "KP_Multiply"},
    {vk::KeypadPlus, "KP_Add"}, {vk::KeypadMinus, "KP_Subtract"},
    {vk::KeypadDivide, "KP_Divide"}, {vk::KeypadEquals, "KP_Equal"},
    {vk::VolumeUp, "XF86AudioRaiseVolume"}, {vk::VolumeDown, "XF86AudioLowerVolume"},
    {vk::Mute, "XF86AudioMute"},
};
// clang-format on

// sway's names for the modifiers: Mod1 is Alt and Mod4 is Super on every PC keymap.
constexpr std::pair<platform::Modifiers, const char*> kModifierNames[] = {
    {platform::kCtrl, "Ctrl"},
    {platform::kAlt, "Mod1"},
    {platform::kSuper, "Mod4"},
    {platform::kShift, "Shift"},
};

}  // namespace

std::optional<std::string> keySymbolName(uint32_t keyCode) {
  for (const auto& [code, name] : kKeySymbols) {
    if (code == keyCode)
      return name;
  }
  return std::nullopt;
}

std::optional<std::string> bindsymCombination(platform::KeyCombination combination) {
  const std::optional<std::string> key = keySymbolName(combination.keyCode);
  if (!key)
    return std::nullopt;
  std::string text;
  for (const auto& [bit, name] : kModifierNames) {
    if (combination.modifiers.has(bit))
      text += std::string(name) + "+";
  }
  return text + *key;
}

}  // namespace sway
