#include "platform/qt/ui/widget_key_table.h"

#include <Qt>

#include "platform/keycodes/key_table.h"

namespace qtkit::ui {

platform::Modifiers modifiersFromQt(uint32_t qtModifiers) {
  platform::Modifiers modifiers;
  if (qtModifiers & Qt::ControlModifier)
    modifiers |= platform::kCtrl;
  if (qtModifiers & Qt::AltModifier)
    modifiers |= platform::kAlt;
  if (qtModifiers & Qt::MetaModifier)
    modifiers |= platform::kSuper;
  if (qtModifiers & Qt::ShiftModifier)
    modifiers |= platform::kShift;
  return modifiers;
}

std::optional<uint16_t> keyCodeForKeysym(uint32_t keysym, bool shiftHeld) {
  const keycodes::Key* key = keycodes::keyOfSymbol(keysym, shiftHeld);
  if (!key)
    return std::nullopt;
  return key->code;
}

std::optional<platform::KeyEvent> keyEventForKeysym(uint32_t keysym, uint32_t qtModifiers) {
  const std::optional<uint16_t> keyCode =
      keyCodeForKeysym(keysym, (qtModifiers & Qt::ShiftModifier) != 0);
  if (!keyCode)
    return std::nullopt;
  return platform::KeyEvent{*keyCode, modifiersFromQt(qtModifiers)};
}

}  // namespace qtkit::ui
