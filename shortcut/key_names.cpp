#include "shortcut/key_names.h"

#include <array>
#include <utility>

#include "platform/virtual_key_codes.h"

namespace {

// Keys whose character says nothing a user can read: whitespace, control characters, or a glyph
// from a private area of the font.
constexpr std::array<std::pair<uint32_t, std::string_view>, 28> kKeyNames = {{
    {vk::Tab, "Tab"},
    {vk::Space, "Space"},
    {vk::Return, "Return"},
    {vk::Delete, "Delete"},
    {vk::Escape, "Esc"},
    {vk::LeftArrow, "Left"},
    {vk::RightArrow, "Right"},
    {vk::DownArrow, "Down"},
    {vk::UpArrow, "Up"},
    {vk::F1, "F1"},
    {vk::F2, "F2"},
    {vk::F3, "F3"},
    {vk::F4, "F4"},
    {vk::F5, "F5"},
    {vk::F6, "F6"},
    {vk::F7, "F7"},
    {vk::F8, "F8"},
    {vk::F9, "F9"},
    {vk::F10, "F10"},
    {vk::F11, "F11"},
    {vk::F12, "F12"},
    {vk::Home, "Home"},
    {vk::End, "End"},
    {vk::PageUp, "Page Up"},
    {vk::PageDown, "Page Down"},
    {vk::ForwardDelete, "Forward Delete"},
    {vk::KeypadEnter, "Enter"},
    {vk::Help, "Help"},
}};

}  // namespace

std::optional<std::string_view> keyName(uint32_t keyCode) {
  for (const auto& [code, name] : kKeyNames) {
    if (code == keyCode)
      return name;
  }
  return std::nullopt;
}
