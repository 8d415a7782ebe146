#include "platform/keycodes/key_table.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/virtual_key_codes.h"

namespace keycodes {

namespace {

constexpr Key modifierKey(uint16_t code, uint16_t evdev) {
  return Key{code, evdev, 0, 0, {}, true};
}

// clang-format off
constexpr Key kKeys[] = {
    // Letters: Shift gives the capital.
    {vk::A, 30, XKB_KEY_a, XKB_KEY_A, "a"}, {vk::B, 48, XKB_KEY_b, XKB_KEY_B, "b"},
    {vk::C, 46, XKB_KEY_c, XKB_KEY_C, "c"}, {vk::D, 32, XKB_KEY_d, XKB_KEY_D, "d"},
    {vk::E, 18, XKB_KEY_e, XKB_KEY_E, "e"}, {vk::F, 33, XKB_KEY_f, XKB_KEY_F, "f"},
    {vk::G, 34, XKB_KEY_g, XKB_KEY_G, "g"}, {vk::H, 35, XKB_KEY_h, XKB_KEY_H, "h"},
    {vk::I, 23, XKB_KEY_i, XKB_KEY_I, "i"}, {vk::J, 36, XKB_KEY_j, XKB_KEY_J, "j"},
    {vk::K, 37, XKB_KEY_k, XKB_KEY_K, "k"}, {vk::L, 38, XKB_KEY_l, XKB_KEY_L, "l"},
    {vk::M, 50, XKB_KEY_m, XKB_KEY_M, "m"}, {vk::N, 49, XKB_KEY_n, XKB_KEY_N, "n"},
    {vk::O, 24, XKB_KEY_o, XKB_KEY_O, "o"}, {vk::P, 25, XKB_KEY_p, XKB_KEY_P, "p"},
    {vk::Q, 16, XKB_KEY_q, XKB_KEY_Q, "q"}, {vk::R, 19, XKB_KEY_r, XKB_KEY_R, "r"},
    {vk::S, 31, XKB_KEY_s, XKB_KEY_S, "s"}, {vk::T, 20, XKB_KEY_t, XKB_KEY_T, "t"},
    {vk::U, 22, XKB_KEY_u, XKB_KEY_U, "u"}, {vk::V, 47, XKB_KEY_v, XKB_KEY_V, "v"},
    {vk::W, 17, XKB_KEY_w, XKB_KEY_W, "w"}, {vk::X, 45, XKB_KEY_x, XKB_KEY_X, "x"},
    {vk::Y, 21, XKB_KEY_y, XKB_KEY_Y, "y"}, {vk::Z, 44, XKB_KEY_z, XKB_KEY_Z, "z"},
    // The digits and punctuation, with their shifted symbols.
    {vk::Digit1, 2, XKB_KEY_1, XKB_KEY_exclam, "1"},
    {vk::Digit2, 3, XKB_KEY_2, XKB_KEY_at, "2"},
    {vk::Digit3, 4, XKB_KEY_3, XKB_KEY_numbersign, "3"},
    {vk::Digit4, 5, XKB_KEY_4, XKB_KEY_dollar, "4"},
    {vk::Digit5, 6, XKB_KEY_5, XKB_KEY_percent, "5"},
    {vk::Digit6, 7, XKB_KEY_6, XKB_KEY_asciicircum, "6"},
    {vk::Digit7, 8, XKB_KEY_7, XKB_KEY_ampersand, "7"},
    {vk::Digit8, 9, XKB_KEY_8, XKB_KEY_asterisk, "8"},
    {vk::Digit9, 10, XKB_KEY_9, XKB_KEY_parenleft, "9"},
    {vk::Digit0, 11, XKB_KEY_0, XKB_KEY_parenright, "0"},
    {vk::Minus, 12, XKB_KEY_minus, XKB_KEY_underscore, "minus"},
    {vk::Equal, 13, XKB_KEY_equal, XKB_KEY_plus, "equal"},
    {vk::LeftBracket, 26, XKB_KEY_bracketleft, XKB_KEY_braceleft, "bracketleft"},
    {vk::RightBracket, 27, XKB_KEY_bracketright, XKB_KEY_braceright, "bracketright"},
    {vk::Semicolon, 39, XKB_KEY_semicolon, XKB_KEY_colon, "semicolon"},
    {vk::Quote, 40, XKB_KEY_apostrophe, XKB_KEY_quotedbl, "apostrophe"},
    {vk::Grave, 41, XKB_KEY_grave, XKB_KEY_asciitilde, "grave"},
    {vk::Backslash, 43, XKB_KEY_backslash, XKB_KEY_bar, "backslash"},
    {vk::Comma, 51, XKB_KEY_comma, XKB_KEY_less, "comma"},
    {vk::Period, 52, XKB_KEY_period, XKB_KEY_greater, "period"},
    {vk::Slash, 53, XKB_KEY_slash, XKB_KEY_question, "slash"},
    // The extra key of ISO keyboards, beside the left Shift. Its symbols are the comma's and
    // the period's with Shift; those keys, which every keyboard has, come first.
    {vk::IsoSection, 86, XKB_KEY_less, XKB_KEY_greater, "less"},
    {vk::Space, 57, XKB_KEY_space, 0, "space"},
    {vk::Return, 28, XKB_KEY_Return, 0, "Return"},
    {vk::Tab, 15, XKB_KEY_Tab, XKB_KEY_ISO_Left_Tab, "Tab"},
    {vk::Escape, 1, XKB_KEY_Escape, 0, "Escape"},
    // The key the program calls Delete erases backwards; Forward Delete is xkb's Delete.
    {vk::Delete, 14, XKB_KEY_BackSpace, 0, "BackSpace"},
    {vk::ForwardDelete, 111, XKB_KEY_Delete, 0, "Delete"},
    {vk::Help, 110, XKB_KEY_Insert, 0, "Insert"},
    {vk::Home, 102, XKB_KEY_Home, 0, "Home"},
    {vk::End, 107, XKB_KEY_End, 0, "End"},
    {vk::PageUp, 104, XKB_KEY_Page_Up, 0, "Page_Up"},
    {vk::PageDown, 109, XKB_KEY_Page_Down, 0, "Page_Down"},
    {vk::LeftArrow, 105, XKB_KEY_Left, 0, "Left"},
    {vk::RightArrow, 106, XKB_KEY_Right, 0, "Right"},
    {vk::UpArrow, 103, XKB_KEY_Up, 0, "Up"},
    {vk::DownArrow, 108, XKB_KEY_Down, 0, "Down"},
    {vk::F1, 59, XKB_KEY_F1, 0, "F1"}, {vk::F2, 60, XKB_KEY_F2, 0, "F2"},
    {vk::F3, 61, XKB_KEY_F3, 0, "F3"}, {vk::F4, 62, XKB_KEY_F4, 0, "F4"},
    {vk::F5, 63, XKB_KEY_F5, 0, "F5"}, {vk::F6, 64, XKB_KEY_F6, 0, "F6"},
    {vk::F7, 65, XKB_KEY_F7, 0, "F7"}, {vk::F8, 66, XKB_KEY_F8, 0, "F8"},
    {vk::F9, 67, XKB_KEY_F9, 0, "F9"}, {vk::F10, 68, XKB_KEY_F10, 0, "F10"},
    {vk::F11, 87, XKB_KEY_F11, 0, "F11"}, {vk::F12, 88, XKB_KEY_F12, 0, "F12"},
    // A PC keyboard's keys where a Mac keyboard has F13 to F15 (the F13 to F15 keys of the few
    // PC keyboards that have them are left out, as their places are taken), and its Menu key.
    {vk::F13, 99, XKB_KEY_Print, 0, "Print"},
    {vk::F14, 70, XKB_KEY_Scroll_Lock, 0, "Scroll_Lock"},
    {vk::F15, 119, XKB_KEY_Pause, 0, "Pause"},
    {vk::Menu, 127, XKB_KEY_Menu, 0, "Menu"},
    // The kernel's F16 to F20. xkb's US layout gives these codes launcher and microphone
    // symbols (F19 none); the desktops that bind by symbol bind them by their F names, which
    // fire where a layout types F16 to F20.
    {vk::F16, 186, XKB_KEY_F16, 0, "F16"}, {vk::F17, 187, XKB_KEY_F17, 0, "F17"},
    {vk::F18, 188, XKB_KEY_F18, 0, "F18"}, {vk::F19, 189, XKB_KEY_F19, 0, "F19"},
    {vk::F20, 190, XKB_KEY_F20, 0, "F20"},
    // The keypad, its digits as Num Lock types them.
    {vk::Keypad0, 82, XKB_KEY_KP_0, XKB_KEY_KP_Insert, "KP_0"},
    {vk::Keypad1, 79, XKB_KEY_KP_1, XKB_KEY_KP_End, "KP_1"},
    {vk::Keypad2, 80, XKB_KEY_KP_2, XKB_KEY_KP_Down, "KP_2"},
    {vk::Keypad3, 81, XKB_KEY_KP_3, XKB_KEY_KP_Next, "KP_3"},
    {vk::Keypad4, 75, XKB_KEY_KP_4, XKB_KEY_KP_Left, "KP_4"},
    {vk::Keypad5, 76, XKB_KEY_KP_5, XKB_KEY_KP_Begin, "KP_5"},
    {vk::Keypad6, 77, XKB_KEY_KP_6, XKB_KEY_KP_Right, "KP_6"},
    {vk::Keypad7, 71, XKB_KEY_KP_7, XKB_KEY_KP_Home, "KP_7"},
    {vk::Keypad8, 72, XKB_KEY_KP_8, XKB_KEY_KP_Up, "KP_8"},
    {vk::Keypad9, 73, XKB_KEY_KP_9, XKB_KEY_KP_Prior, "KP_9"},
    {vk::KeypadDecimal, 83, XKB_KEY_KP_Decimal, XKB_KEY_KP_Delete, "KP_Decimal"},
    {vk::KeypadMultiply, 55, XKB_KEY_KP_Multiply, 0, "KP_Multiply"},
    {vk::KeypadPlus, 78, XKB_KEY_KP_Add, 0, "KP_Add"},
    {vk::KeypadMinus, 74, XKB_KEY_KP_Subtract, 0, "KP_Subtract"},
    {vk::KeypadDivide, 98, XKB_KEY_KP_Divide, 0, "KP_Divide"},
    {vk::KeypadEquals, 117, XKB_KEY_KP_Equal, 0, "KP_Equal"},
    {vk::KeypadEnter, 96, XKB_KEY_KP_Enter, 0, "KP_Enter"},
    {vk::KeypadClear, 69, XKB_KEY_Num_Lock, 0, "Num_Lock"},
    {vk::VolumeUp, 115, XKB_KEY_XF86AudioRaiseVolume, 0, "XF86AudioRaiseVolume"},
    {vk::VolumeDown, 114, XKB_KEY_XF86AudioLowerVolume, 0, "XF86AudioLowerVolume"},
    {vk::Mute, 113, XKB_KEY_XF86AudioMute, 0, "XF86AudioMute"},
    // The modifier keys. Option is Alt and Command the Super (Windows) key.
    modifierKey(vk::Shift, 42), modifierKey(vk::RightShift, 54),
    modifierKey(vk::Control, 29), modifierKey(vk::RightControl, 97),
    modifierKey(vk::Option, 56), modifierKey(vk::RightOption, 100),
    modifierKey(vk::Command, 125), modifierKey(vk::RightCommand, 126),
    modifierKey(vk::CapsLock, 58),
};
// clang-format on

const Key* findSymbol(uint32_t symbol, uint32_t Key::*column) {
  for (const Key& key : kKeys) {
    if (key.*column == symbol)
      return &key;
  }
  return nullptr;
}

}  // namespace

std::span<const Key> keys() {
  return kKeys;
}

const Key* keyOfCode(uint32_t code) {
  for (const Key& key : kKeys) {
    if (key.code == code)
      return &key;
  }
  return nullptr;
}

const Key* keyAtEvdev(uint32_t evdev) {
  for (const Key& key : kKeys) {
    if (key.evdev == evdev)
      return &key;
  }
  return nullptr;
}

std::optional<uint32_t> xkbKeycodeOf(uint32_t code) {
  const Key* key = keyOfCode(code);
  if (!key)
    return std::nullopt;
  return key->evdev + kXkbKeycodeOffset;
}

const Key* keyAtXkbKeycode(uint32_t keycode) {
  if (keycode < kXkbKeycodeOffset)
    return nullptr;
  return keyAtEvdev(keycode - kXkbKeycodeOffset);
}

const Key* keyOfSymbol(uint32_t symbol, bool shiftHeld) {
  if (symbol == 0)
    return nullptr;
  const Key* first = findSymbol(symbol, shiftHeld ? &Key::shiftedSymbol : &Key::symbol);
  return first ? first : findSymbol(symbol, shiftHeld ? &Key::symbol : &Key::shiftedSymbol);
}

}  // namespace keycodes
