#include "shortcut/prefs_display_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <limits>

#include "platform/desktop.h"
#include "shortcut/key_names.h"

namespace {

// Upper-cases with the default Unicode mapping (the root locale, so no language's special
// rules), which may lengthen the text: ß becomes SS. Bytes that are no UTF-8 become U+FFFD.
std::string upperCased(const std::string& utf8) {
  std::string upper;
  icu::UnicodeString::fromUTF8(utf8).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
  return upper;
}

}  // namespace

std::string Prefs::humanReadable(uint32_t keyCode, platform::Modifiers modifiers) {
  platform::Desktop& desktop = platform::desktop();
  const platform::ModifierNames names = desktop.modifierNames();
  std::string text;
  if (modifiers.has(platform::kCtrl))
    text += names.ctrl + "+";
  if (modifiers.has(platform::kAlt))
    text += names.alt + "+";
  if (modifiers.has(platform::kSuper))
    text += names.super + "+";
  if (modifiers.has(platform::kShift))
    text += names.shift + "+";
  if (auto name = keyName(keyCode))
    return text += *name;
  if (std::string name = desktop.keyName(keyCode); !name.empty())
    return text += name;
  // Keys have 16-bit codes; a larger one names no key on any keyboard.
  if (keyCode <= std::numeric_limits<uint16_t>::max()) {
    const std::string character = upperCased(desktop.keyCharacter(keyCode));
    if (!character.empty())
      return text += character;
  }
  return text += "Key" + std::to_string(keyCode);
}
