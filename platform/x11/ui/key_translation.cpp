/*
 * Turns X modifier states, keysyms and Qt key events into the key codes, flags and characters of
 * the event model. keyPressFromQt handles a whole Qt event, while modifierFlagsFromXState and
 * charactersForKeysym serve callers that hold raw X values. Both routes spell Return, Escape, Tab
 * and Backspace alike, so a change to one table belongs in the other too.
 */
#include "platform/x11/ui/key_translation.h"

#include <xcb/xproto.h>
#include <xkbcommon/xkbcommon.h>

#include <array>

#include "platform/virtual_key_codes.h"
#include "platform/x11/key_code_table.h"

namespace x11::ui {

// Bits without a counterpart, such as Mod2, are dropped: 0x1c (Control, Mod1, Mod2) gives Control
// and Option.
NSEventModifierFlags modifierFlagsFromXState(uint16_t state) {
  NSEventModifierFlags flags = 0;
  if (state & XCB_MOD_MASK_CONTROL)
    flags |= NSEventModifierFlagControl;
  if (state & XCB_MOD_MASK_1)
    flags |= NSEventModifierFlagOption;
  if (state & XCB_MOD_MASK_4)
    flags |= NSEventModifierFlagCommand;
  if (state & XCB_MOD_MASK_SHIFT)
    flags |= NSEventModifierFlagShift;
  if (state & XCB_MOD_MASK_LOCK)
    flags |= NSEventModifierFlagCapsLock;
  return flags;
}

bool isModifierKey(uint16_t virtualKey) {
  static constexpr std::array<uint16_t, 10> kModifiers = {
      vk::Command,     vk::RightCommand, vk::Shift,        vk::RightShift, vk::Option,
      vk::RightOption, vk::Control,      vk::RightControl, vk::CapsLock,   vk::Function};
  for (uint16_t m : kModifiers) {
    if (m == virtualKey)
      return true;
  }
  return false;
}

namespace {

// Unlike modifierFlagsFromXState, this also reports the keypad, so the same keypad press can carry
// different flags by each route.
NSEventModifierFlags flagsFromQt(const QKeyEvent& event) {
  const Qt::KeyboardModifiers m = event.modifiers();
  NSEventModifierFlags flags = 0;
  if (m & Qt::ControlModifier)
    flags |= NSEventModifierFlagControl;
  if (m & Qt::AltModifier)
    flags |= NSEventModifierFlagOption;
  if (m & Qt::MetaModifier)
    flags |= NSEventModifierFlagCommand;
  if (m & Qt::ShiftModifier)
    flags |= NSEventModifierFlagShift;
  if (m & Qt::KeypadModifier)
    flags |= NSEventModifierFlagNumericPad;
  // Qt keeps no flag for Caps Lock; the X state it read has it.
  if (event.nativeModifiers() & XCB_MOD_MASK_LOCK)
    flags |= NSEventModifierFlagCapsLock;
  return flags;
}

std::string charactersForQtKey(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return "\r";
    case Qt::Key_Escape:
      return "\x1b";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return "\t";
    case Qt::Key_Backspace:
      return "\x7f";
    case Qt::Key_Space:
      return " ";
    default:
      break;
  }
  // Qt names printable keys by their upper-case character.
  if (key > 0x20 && key < 0x7f)
    return std::string(1, static_cast<char>(QChar::toLower(static_cast<char32_t>(key))));
  // Function keys and letters beyond ASCII end here with no text.
  return {};
}

}  // namespace

// The key code comes from the X keycode and so follows the physical key, while the characters
// follow Qt's layout-dependent key.
std::optional<KeyPress> keyPressFromQt(const QKeyEvent& event) {
  const auto keycode = static_cast<xcb_keycode_t>(event.nativeScanCode());
  const std::optional<uint16_t> virtualKey = virtualKeyForXKeycode(keycode);
  if (!virtualKey || isModifierKey(*virtualKey))
    return std::nullopt;
  return KeyPress{*virtualKey, flagsFromQt(event), charactersForQtKey(event.key())};
}

std::string charactersForKeysym(uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return "\r";
    case XKB_KEY_Escape:
      return "\x1b";
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
      return "\t";
    case XKB_KEY_BackSpace:
      return "\x7f";
    default:
      break;
  }
  // A character takes at most four UTF-8 bytes plus the zero. "é" returns 3; 0 (no character) and
  // -1 (buffer too small) fail the length test below.
  std::array<char, 8> utf8{};
  const int length = xkb_keysym_to_utf8(keysym, utf8.data(), utf8.size());
  // The length counts the terminating zero; control characters are no text.
  if (length <= 1 || static_cast<unsigned char>(utf8[0]) < 0x20)
    return {};
  return std::string(utf8.data());
}

}  // namespace x11::ui
