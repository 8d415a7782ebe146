#include "shortcut/shortcut_settings.h"

#include <limits>
#include <optional>

#include "platform/carbon_events.h"
#include "platform/user_defaults.h"

const std::string kHotKeyCodeKey = "hotKeyCode";
const std::string kHotKeyModifiersKey = "hotKeyModifiers";

namespace {

// The integer stored under `key`, or nothing when none is stored or it lies outside 32 bits
// unsigned (only an edit from outside the program writes such a value).
std::optional<uint32_t> storedValue(const std::string& key) {
  NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
  const std::optional<Value> stored = defaults.objectForKey(key);
  if (!stored || !stored->wholeNumber())
    return std::nullopt;
  const int64_t value = defaults.integerForKey(key);
  if (value < 0 || value > int64_t(std::numeric_limits<uint32_t>::max()))
    return std::nullopt;
  return uint32_t(value);
}

}  // namespace

Shortcut loadShortcut() {
  // Key code 0 is a real key (A on the ANSI layout), so only a missing key code means "default".
  const uint32_t keyCode = storedValue(kHotKeyCodeKey).value_or(kDefaultKeyCode);
  // No recording ever stores a mask of 0: it means "default" as well.
  uint32_t modifiers = storedValue(kHotKeyModifiersKey).value_or(0);
  if (modifiers == 0)
    modifiers = kDefaultModifiers;
  return {keyCode, modifiers};
}

void saveShortcut(uint32_t keyCode, uint32_t modifiers) {
  NSUserDefaults::standardUserDefaults().setInteger(int64_t(keyCode), kHotKeyCodeKey);
  NSUserDefaults::standardUserDefaults().setInteger(int64_t(modifiers), kHotKeyModifiersKey);
}

uint32_t modifierMask(NSEventModifierFlags fromEventFlags) {
  uint32_t mask = 0;
  if (fromEventFlags & NSEventModifierFlagCommand)
    mask |= cmdKey;
  if (fromEventFlags & NSEventModifierFlagOption)
    mask |= optionKey;
  if (fromEventFlags & NSEventModifierFlagControl)
    mask |= controlKey;
  if (fromEventFlags & NSEventModifierFlagShift)
    mask |= shiftKey;
  return mask;
}
