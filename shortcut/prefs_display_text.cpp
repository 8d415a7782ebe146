#include "shortcut/prefs_display_text.h"

#include <limits>

#include "platform/carbon_events.h"
#include "shortcut/key_names.h"
#include "shortcut/layout_character.h"

std::string Prefs::humanReadable(uint32_t keyCode, uint32_t modifiers) {
  std::string text;
  if (modifiers & controlKey)
    text += "Ctrl+";
  if (modifiers & optionKey)
    text += "Opt+";
  if (modifiers & cmdKey)
    text += "Cmd+";
  if (modifiers & shiftKey)
    text += "Shift+";
  if (auto name = keyName(keyCode))
    return text += *name;
  // The layout translates 16-bit key codes only; a larger one names no key on any keyboard.
  if (keyCode <= std::numeric_limits<uint16_t>::max()) {
    const std::string character = layoutCharacter(uint16_t(keyCode));
    if (!character.empty())
      return text += character;
  }
  return text += "Key" + std::to_string(keyCode);
}
