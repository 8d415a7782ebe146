#include "platform/gnome/shell_accelerator.h"

#include <cstdio>
#include <utility>

#include "platform/keycodes/key_table.h"

namespace gnome {

namespace {

// The modifiers and the Shell's names for them.
constexpr std::pair<platform::Modifiers, const char*> kModifiers[] = {
    {platform::kCtrl, "<Control>"},
    {platform::kAlt, "<Alt>"},
    {platform::kSuper, "<Super>"},
    {platform::kShift, "<Shift>"},
};

}  // namespace

// A modifier alone is no accelerator: the modifier keys have no Shell key code here.
std::optional<uint16_t> shellKeyCode(uint32_t virtualKey) {
  const keycodes::Key* key = keycodes::keyOfCode(virtualKey);
  if (!key || key->modifier)
    return std::nullopt;
  return uint16_t(key->evdev + keycodes::kXkbKeycodeOffset);
}

std::optional<uint16_t> virtualKeyForShellKeyCode(uint32_t keyCode) {
  const keycodes::Key* key = keycodes::keyAtXkbKeycode(keyCode);
  if (!key || key->modifier)
    return std::nullopt;
  return key->code;
}

std::optional<std::string> shellAccelerator(platform::KeyCombination combination) {
  const std::optional<uint16_t> keyCode = shellKeyCode(combination.keyCode);
  if (!keyCode)
    return std::nullopt;
  std::string accelerator;
  for (const auto& [bit, name] : kModifiers) {
    if (combination.modifiers.has(bit))
      accelerator += name;
  }
  // The Shell reads a key code as "0x" and at least two hex digits.
  char code[8];
  std::snprintf(code, sizeof code, "0x%02x", unsigned(*keyCode));
  return accelerator + code;
}

bool hasCommandModifier(platform::KeyCombination combination) {
  return combination.modifiers.any(platform::kShortcutModifiers);
}

}  // namespace gnome
