#include "platform/sway/key_names.h"

#include <utility>

#include "platform/keycodes/key_table.h"

namespace sway {

namespace {

// sway's names for the modifiers: Mod1 is Alt and Mod4 is Super on every PC keymap.
constexpr std::pair<uint32_t, const char*> kModifierNames[] = {
    {platform::kControlKey, "Ctrl"},
    {platform::kOptionKey, "Mod1"},
    {platform::kCommandKey, "Mod4"},
    {platform::kShiftKey, "Shift"},
};

}  // namespace

std::optional<std::string> keySymbolName(uint32_t keyCode) {
  const keycodes::Key* key = keycodes::keyOfCode(keyCode);
  if (!key || key->symbolName.empty())
    return std::nullopt;
  return std::string(key->symbolName);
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
