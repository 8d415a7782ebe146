#include "platform/sway/key_names.h"

#include <utility>

#include "platform/keycodes/key_table.h"

namespace sway {

namespace {

// sway's names for the modifiers: Mod1 is Alt and Mod4 is Super on every PC keymap.
constexpr std::pair<platform::Modifiers, const char*> kModifierNames[] = {
    {platform::kCtrl, "Ctrl"},
    {platform::kAlt, "Mod1"},
    {platform::kSuper, "Mod4"},
    {platform::kShift, "Shift"},
};

}  // namespace

std::optional<std::string> keySymbolName(uint32_t keyCode) {
  const keycodes::Key* key = keycodes::keyOfCode(keyCode);
  if (!key || key->symbolName.empty())
    return std::nullopt;
  return std::string(key->symbolName);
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
