#include "shortcut/key_names.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<uint32_t, std::string_view>, 21> kKeyNames = {{
    {48, "Tab"},    {49, "Space"}, {36, "Return"}, {51, "Delete"}, {53, "Esc"}, {123, "Left"},
    {124, "Right"}, {125, "Down"}, {126, "Up"},    {122, "F1"},    {120, "F2"}, {99, "F3"},
    {118, "F4"},    {96, "F5"},    {97, "F6"},     {98, "F7"},     {100, "F8"}, {101, "F9"},
    {109, "F10"},   {103, "F11"},  {111, "F12"},
}};

}  // namespace

std::optional<std::string_view> keyName(uint32_t keyCode) {
  for (const auto& [code, name] : kKeyNames) {
    if (code == keyCode)
      return name;
  }
  return std::nullopt;
}
