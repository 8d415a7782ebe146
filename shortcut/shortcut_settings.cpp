#include "shortcut/shortcut_settings.h"

#include <iostream>
#include <limits>
#include <optional>
#include <utility>

#include "platform/desktop.h"
#include "shortcut/prefs_display_text.h"

const std::string kHotKeyCodeKey = "hotKeyCode";
const std::string kHotKeyModifiersKey = "hotKeyModifiers";

namespace {

// The integer stored under `key`, or nothing when none is stored or it lies outside 32 bits
// unsigned (only an edit from outside the program writes such a value).
std::optional<uint32_t> storedValue(const std::string& key) {
  const std::optional<int64_t> value = platform::desktop().storedInteger(key);
  if (!value || *value < 0 || *value > int64_t(std::numeric_limits<uint32_t>::max()))
    return std::nullopt;
  return uint32_t(*value);
}

// Without the line the recorder would show a shortcut that is gone after a restart, and nobody
// would know why.
void reportUnsavedShortcut(uint32_t keyCode, platform::Modifiers modifiers,
                           const std::string& reason) {
  std::cerr << "Pendulumware: the shortcut " << Prefs::humanReadable(keyCode, modifiers)
            << " could not be saved (" << reason << "); it is lost when the program ends."
            << std::endl;
}

// Each modifier with its bit in the stored mask.
constexpr std::pair<platform::Modifiers, uint32_t> kStoredBits[] = {
    {platform::kSuper, 0x100},
    {platform::kShift, 0x200},
    {platform::kAlt, 0x800},
    {platform::kCtrl, 0x1000},
};

}  // namespace

uint32_t storedModifierMask(platform::Modifiers modifiers) {
  uint32_t mask = 0;
  for (const auto& [modifier, bit] : kStoredBits) {
    if (modifiers.has(modifier))
      mask |= bit;
  }
  return mask;
}

platform::Modifiers modifiersOfStoredMask(uint32_t mask) {
  platform::Modifiers modifiers;
  for (const auto& [modifier, bit] : kStoredBits) {
    if (mask & bit)
      modifiers |= modifier;
  }
  return modifiers;
}

Shortcut loadShortcut() {
  // Key code 0 is a real key (A on a US keyboard), so only a missing key code means "default".
  const uint32_t keyCode = storedValue(kHotKeyCodeKey).value_or(kDefaultKeyCode);
  // No recording ever stores a mask of 0: it means "default" as well.
  const uint32_t mask = storedValue(kHotKeyModifiersKey).value_or(0);
  if (mask == 0)
    return {keyCode, kDefaultModifiers};
  return {keyCode, modifiersOfStoredMask(mask)};
}

void saveShortcut(uint32_t keyCode, platform::Modifiers modifiers) {
  platform::Desktop& desktop = platform::desktop();
  const std::optional<int64_t> previousKeyCode = desktop.storedInteger(kHotKeyCodeKey);
  platform::ChangeResult saved = desktop.storeInteger(kHotKeyCodeKey, int64_t(keyCode));
  if (saved.ok) {
    saved = desktop.storeInteger(kHotKeyModifiersKey, int64_t(storedModifierMask(modifiers)));
    // Half a shortcut would start as a key nobody recorded: the old key code goes back where it
    // can (one never stored cannot be taken away again).
    if (!saved.ok && previousKeyCode)
      desktop.storeInteger(kHotKeyCodeKey, *previousKeyCode);
  }
  if (!saved.ok)
    reportUnsavedShortcut(keyCode, modifiers, saved.error);
}
