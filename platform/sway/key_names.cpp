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
};
// clang-format on

// sway's names for the modifiers: Mod1 is Alt and Mod4 is Super on every PC keymap.
constexpr std::pair<uint32_t, const char*> kModifierNames[] = {
    {platform::kControlKey, "Ctrl"},
    {platform::kOptionKey, "Mod1"},
    {platform::kCommandKey, "Mod4"},
    {platform::kShiftKey, "Shift"},
};

}  // namespace

std::optional<std::string> keySymbolName(uint32_t keyCode) {
  for (const auto& [code, name] : kKeySymbols) {
    if (code == keyCode)
      return name;
  }
  return std::nullopt;
}

bool hasCommandModifier(uint32_t modifiers) {
  return (modifiers & (platform::kControlKey | platform::kOptionKey | platform::kCommandKey)) != 0;
}

std::optional<std::string> bindsymCombination(platform::KeyCombination combination) {
  const std::optional<std::string> key = keySymbolName(combination.keyCode);
  if (!key)
    return std::nullopt;
  std::string text;
  for (const auto& [bit, name] : kModifierNames) {
    if (combination.modifiers & bit)
      text += std::string(name) + "+";
  }
  return text + *key;
}

}  // namespace sway
