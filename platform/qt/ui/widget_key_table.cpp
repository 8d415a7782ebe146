#include "platform/qt/ui/widget_key_table.h"

#include <Qt>

#include "platform/keycodes/key_table.h"

namespace qtkit::ui {

platform::EventFlags flagsFromQt(uint32_t qtModifiers) {
  platform::EventFlags flags = 0;
  if (qtModifiers & Qt::ControlModifier)
    flags |= platform::kEventFlagControl;
  if (qtModifiers & Qt::AltModifier)
    flags |= platform::kEventFlagOption;
  if (qtModifiers & Qt::MetaModifier)
    flags |= platform::kEventFlagCommand;
  if (qtModifiers & Qt::ShiftModifier)
    flags |= platform::kEventFlagShift;
  return flags;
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
  return platform::KeyEvent{*keyCode, flagsFromQt(qtModifiers)};
}

}  // namespace qtkit::ui
