#include "platform/qt/ui/widget_key_table.h"

#include <Qt>
#include <utility>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/virtual_key_codes.h"

namespace qtkit::ui {

namespace {

using KeySymbol = std::pair<uint32_t, uint16_t>;
// Each key with the symbols a US keyboard gives it, Shift's included. Keypad keys with their
// Num Lock symbols both ways. Modifier keys are absent: a modifier alone is no press the recorder
// takes.
// clang-format off
constexpr KeySymbol kKeySymbols[] = {
    {XKB_KEY_a, vk::A}, {XKB_KEY_b, vk::B}, {XKB_KEY_c, vk::C}, {XKB_KEY_d, vk::D},
    {XKB_KEY_e, vk::E}, {XKB_KEY_f, vk::F}, {XKB_KEY_g, vk::G}, {XKB_KEY_h, vk::H},
    {XKB_KEY_i, vk::I}, {XKB_KEY_j, vk::J}, {XKB_KEY_k, vk::K}, {XKB_KEY_l, vk::L},
    {XKB_KEY_m, vk::M}, {XKB_KEY_n, vk::N}, {XKB_KEY_o, vk::O}, {XKB_KEY_p, vk::P},
    {XKB_KEY_q, vk::Q}, {XKB_KEY_r, vk::R}, {XKB_KEY_s, vk::S}, {XKB_KEY_t, vk::T},
    {XKB_KEY_u, vk::U}, {XKB_KEY_v, vk::V}, {XKB_KEY_w, vk::W}, {XKB_KEY_x, vk::X},
    {XKB_KEY_y, vk::Y}, {XKB_KEY_z, vk::Z},
    {XKB_KEY_1, vk::Digit1}, {XKB_KEY_exclam, vk::Digit1},
    {XKB_KEY_2, vk::Digit2}, {XKB_KEY_at, vk::Digit2},
    {XKB_KEY_3, vk::Digit3}, {XKB_KEY_numbersign, vk::Digit3},
    {XKB_KEY_4, vk::Digit4}, {XKB_KEY_dollar, vk::Digit4},
    {XKB_KEY_5, vk::Digit5}, {XKB_KEY_percent, vk::Digit5},
    {XKB_KEY_6, vk::Digit6}, {XKB_KEY_asciicircum, vk::Digit6},
    {XKB_KEY_7, vk::Digit7}, {XKB_KEY_ampersand, vk::Digit7},
    {XKB_KEY_8, vk::Digit8}, {XKB_KEY_asterisk, vk::Digit8},
    {XKB_KEY_9, vk::Digit9}, {XKB_KEY_parenleft, vk::Digit9},
    {XKB_KEY_0, vk::Digit0}, {XKB_KEY_parenright, vk::Digit0},
    {XKB_KEY_minus, vk::Minus}, {XKB_KEY_underscore, vk::Minus},
    {XKB_KEY_equal, vk::Equal}, {XKB_KEY_plus, vk::Equal},
    {XKB_KEY_bracketleft, vk::LeftBracket}, {XKB_KEY_braceleft, vk::LeftBracket},
    {XKB_KEY_bracketright, vk::RightBracket}, {XKB_KEY_braceright, vk::RightBracket},
    {XKB_KEY_backslash, vk::Backslash}, {XKB_KEY_bar, vk::Backslash},
    {XKB_KEY_semicolon, vk::Semicolon}, {XKB_KEY_colon, vk::Semicolon},
    {XKB_KEY_apostrophe, vk::Quote}, {XKB_KEY_quotedbl, vk::Quote},
    {XKB_KEY_grave, vk::Grave}, {XKB_KEY_asciitilde, vk::Grave},
    {XKB_KEY_comma, vk::Comma}, {XKB_KEY_less, vk::Comma},
    {XKB_KEY_period, vk::Period}, {XKB_KEY_greater, vk::Period},
    {XKB_KEY_slash, vk::Slash}, {XKB_KEY_question, vk::Slash},
    {XKB_KEY_Return, vk::Return}, {XKB_KEY_Tab, vk::Tab}, {XKB_KEY_ISO_Left_Tab, vk::Tab},
    {XKB_KEY_space, vk::Space}, {XKB_KEY_Escape, vk::Escape},
    // The key the program calls Delete erases backwards; Forward Delete is xkb's Delete.
    {XKB_KEY_BackSpace, vk::Delete}, {XKB_KEY_Delete, vk::ForwardDelete},
    {XKB_KEY_Home, vk::Home}, {XKB_KEY_End, vk::End}, {XKB_KEY_Prior, vk::PageUp},
    {XKB_KEY_Next, vk::PageDown}, {XKB_KEY_Left, vk::LeftArrow},
    {XKB_KEY_Right, vk::RightArrow}, {XKB_KEY_Up, vk::UpArrow}, {XKB_KEY_Down, vk::DownArrow},
    {XKB_KEY_F1, vk::F1}, {XKB_KEY_F2, vk::F2}, {XKB_KEY_F3, vk::F3}, {XKB_KEY_F4, vk::F4},
    {XKB_KEY_F5, vk::F5}, {XKB_KEY_F6, vk::F6}, {XKB_KEY_F7, vk::F7}, {XKB_KEY_F8, vk::F8},
    {XKB_KEY_F9, vk::F9}, {XKB_KEY_F10, vk::F10}, {XKB_KEY_F11, vk::F11},
    {XKB_KEY_F12, vk::F12}, {XKB_KEY_F16, vk::F16}, {XKB_KEY_F17, vk::F17},
    {XKB_KEY_F18, vk::F18}, {XKB_KEY_F19, vk::F19}, {XKB_KEY_F20, vk::F20},
    // A PC keyboard's keys in the places of a Mac keyboard's, as the X11 desktop numbers them.
    {XKB_KEY_Print, vk::F13}, {XKB_KEY_Scroll_Lock, vk::F14}, {XKB_KEY_Pause, vk::F15},
    {XKB_KEY_Insert, vk::Help}, {XKB_KEY_Menu, vk::Menu}, {XKB_KEY_Num_Lock, vk::KeypadClear},
    {XKB_KEY_KP_0, vk::Keypad0}, {XKB_KEY_KP_Insert, vk::Keypad0},
    {XKB_KEY_KP_1, vk::Keypad1}, {XKB_KEY_KP_End, vk::Keypad1},
    {XKB_KEY_KP_2, vk::Keypad2}, {XKB_KEY_KP_Down, vk::Keypad2},
    {XKB_KEY_KP_3, vk::Keypad3}, {XKB_KEY_KP_Next, vk::Keypad3},
    {XKB_KEY_KP_4, vk::Keypad4}, {XKB_KEY_KP_Left, vk::Keypad4},
    {XKB_KEY_KP_5, vk::Keypad5}, {XKB_KEY_KP_Begin, vk::Keypad5},
    {XKB_KEY_KP_6, vk::Keypad6}, {XKB_KEY_KP_Right, vk::Keypad6},
    {XKB_KEY_KP_7, vk::Keypad7}, {XKB_KEY_KP_Home, vk::Keypad7},
    {XKB_KEY_KP_8, vk::Keypad8}, {XKB_KEY_KP_Up, vk::Keypad8},
    {XKB_KEY_KP_9, vk::Keypad9}, {XKB_KEY_KP_Prior, vk::Keypad9},
    {XKB_KEY_KP_Decimal, vk::KeypadDecimal}, {XKB_KEY_KP_Delete, vk::KeypadDecimal},
    {XKB_KEY_KP_Multiply, vk::KeypadMultiply}, {XKB_KEY_KP_Add, vk::KeypadPlus},
    {XKB_KEY_KP_Subtract, vk::KeypadMinus}, {XKB_KEY_KP_Divide, vk::KeypadDivide},
    {XKB_KEY_KP_Enter, vk::KeypadEnter}, {XKB_KEY_KP_Equal, vk::KeypadEquals},
    {XKB_KEY_XF86AudioRaiseVolume, vk::VolumeUp}, {XKB_KEY_XF86AudioLowerVolume, vk::VolumeDown},
    {XKB_KEY_XF86AudioMute, vk::Mute},
};
// clang-format on

// Upper-case letters are their lower-case keys with Shift.
uint32_t unshiftedLetter(uint32_t keysym) {
  return keysym >= XKB_KEY_A && keysym <= XKB_KEY_Z ? keysym - XKB_KEY_A + XKB_KEY_a : keysym;
}

}  // namespace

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

std::optional<uint16_t> keyCodeForKeysym(uint32_t keysym) {
  const uint32_t symbol = unshiftedLetter(keysym);
  for (const auto& [sym, keyCode] : kKeySymbols) {
    if (sym == symbol)
      return keyCode;
  }
  return std::nullopt;
}

std::optional<platform::KeyEvent> keyEventForKeysym(uint32_t keysym, uint32_t qtModifiers) {
  const std::optional<uint16_t> keyCode = keyCodeForKeysym(keysym);
  if (!keyCode)
    return std::nullopt;
  return platform::KeyEvent{*keyCode, modifiersFromQt(qtModifiers)};
}

}  // namespace qtkit::ui
