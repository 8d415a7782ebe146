#include "platform/kde/qt_key_codes.h"

#include <Qt>

#include "platform/virtual_key_codes.h"

namespace kde {

namespace {

// A key position with the Qt key of its symbol on a US layout, unshifted and shifted. A key
// whose shifted symbol is the same key with Shift (letters, function and editing keys) has
// Qt::Key_unknown as its shifted key.
struct KeySymbols {
  uint16_t virtualKey;
  int plain;
  int shifted = Qt::Key_unknown;
};

// Keypad keys: KWin adds the keypad modifier. The digits are given as with Num Lock on.
constexpr int kKeypad = Qt::KeypadModifier;

// clang-format off
constexpr KeySymbols kTable[] = {
    {vk::A, Qt::Key_A}, {vk::B, Qt::Key_B}, {vk::C, Qt::Key_C}, {vk::D, Qt::Key_D},
    {vk::E, Qt::Key_E}, {vk::F, Qt::Key_F}, {vk::G, Qt::Key_G}, {vk::H, Qt::Key_H},
    {vk::I, Qt::Key_I}, {vk::J, Qt::Key_J}, {vk::K, Qt::Key_K}, {vk::L, Qt::Key_L},
    {vk::M, Qt::Key_M}, {vk::N, Qt::Key_N}, {vk::O, Qt::Key_O}, {vk::P, Qt::Key_P},
    {vk::Q, Qt::Key_Q}, {vk::R, Qt::Key_R}, {vk::S, Qt::Key_S}, {vk::T, Qt::Key_T},
    {vk::U, Qt::Key_U}, {vk::V, Qt::Key_V}, {vk::W, Qt::Key_W}, {vk::X, Qt::Key_X},
    {vk::Y, Qt::Key_Y}, {vk::Z, Qt::Key_Z},
    {vk::Digit1, Qt::Key_1, Qt::Key_Exclam}, {vk::Digit2, Qt::Key_2, Qt::Key_At},
    {vk::Digit3, Qt::Key_3, Qt::Key_NumberSign}, {vk::Digit4, Qt::Key_4, Qt::Key_Dollar},
    {vk::Digit5, Qt::Key_5, Qt::Key_Percent}, {vk::Digit6, Qt::Key_6, Qt::Key_AsciiCircum},
    {vk::Digit7, Qt::Key_7, Qt::Key_Ampersand}, {vk::Digit8, Qt::Key_8, Qt::Key_Asterisk},
    {vk::Digit9, Qt::Key_9, Qt::Key_ParenLeft}, {vk::Digit0, Qt::Key_0, Qt::Key_ParenRight},
    {vk::Minus, Qt::Key_Minus, Qt::Key_Underscore}, {vk::Equal, Qt::Key_Equal, Qt::Key_Plus},
    {vk::LeftBracket, Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {vk::RightBracket, Qt::Key_BracketRight, Qt::Key_BraceRight},
    {vk::Semicolon, Qt::Key_Semicolon, Qt::Key_Colon},
    {vk::Quote, Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
    {vk::Backslash, Qt::Key_Backslash, Qt::Key_Bar}, {vk::Comma, Qt::Key_Comma, Qt::Key_Less},
    {vk::Period, Qt::Key_Period, Qt::Key_Greater}, {vk::Slash, Qt::Key_Slash, Qt::Key_Question},
    {vk::Grave, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
    {vk::IsoSection, Qt::Key_Less, Qt::Key_Greater},
    {vk::Return, Qt::Key_Return}, {vk::Tab, Qt::Key_Tab}, {vk::Space, Qt::Key_Space},
    {vk::Delete, Qt::Key_Backspace}, {vk::Escape, Qt::Key_Escape},
    {vk::Help, Qt::Key_Insert}, {vk::ForwardDelete, Qt::Key_Delete},
    {vk::Home, Qt::Key_Home}, {vk::End, Qt::Key_End},
    {vk::PageUp, Qt::Key_PageUp}, {vk::PageDown, Qt::Key_PageDown},
    {vk::LeftArrow, Qt::Key_Left}, {vk::RightArrow, Qt::Key_Right},
    {vk::UpArrow, Qt::Key_Up}, {vk::DownArrow, Qt::Key_Down},
    {vk::F1, Qt::Key_F1}, {vk::F2, Qt::Key_F2}, {vk::F3, Qt::Key_F3}, {vk::F4, Qt::Key_F4},
    {vk::F5, Qt::Key_F5}, {vk::F6, Qt::Key_F6}, {vk::F7, Qt::Key_F7}, {vk::F8, Qt::Key_F8},
    {vk::F9, Qt::Key_F9}, {vk::F10, Qt::Key_F10}, {vk::F11, Qt::Key_F11},
    {vk::F12, Qt::Key_F12},
    {vk::VolumeUp, Qt::Key_VolumeUp}, {vk::VolumeDown, Qt::Key_VolumeDown},
    {vk::Mute, Qt::Key_VolumeMute},
    {vk::Keypad0, kKeypad | Qt::Key_0}, {vk::Keypad1, kKeypad | Qt::Key_1},
    {vk::Keypad2, kKeypad | Qt::Key_2}, {vk::Keypad3, kKeypad | Qt::Key_3},
    {vk::Keypad4, kKeypad | Qt::Key_4}, {vk::Keypad5, kKeypad | Qt::Key_5},
    {vk::Keypad6, kKeypad | Qt::Key_6}, {vk::Keypad7, kKeypad | Qt::Key_7},
    {vk::Keypad8, kKeypad | Qt::Key_8}, {vk::Keypad9, kKeypad | Qt::Key_9},
    {vk::KeypadDecimal, kKeypad | Qt::Key_Period}, {vk::KeypadEnter, kKeypad | Qt::Key_Enter},
    {vk::KeypadPlus, kKeypad | Qt::Key_Plus}, {vk::KeypadMinus, kKeypad | Qt::Key_Minus},
    {vk::KeypadMultiply, kKeypad | Qt::Key_Asterisk},
    {vk::KeypadDivide, kKeypad | Qt::Key_Slash}, {vk::KeypadEquals, kKeypad | Qt::Key_Equal},
};
// clang-format on

const KeySymbols* symbolsOf(uint32_t virtualKey) {
  for (const KeySymbols& symbols : kTable) {
    if (symbols.virtualKey == virtualKey)
      return &symbols;
  }
  return nullptr;
}

int qtModifiers(platform::Modifiers modifiers) {
  int qt = 0;
  if (modifiers.has(platform::kCtrl))
    qt |= Qt::ControlModifier;
  if (modifiers.has(platform::kAlt))
    qt |= Qt::AltModifier;
  if (modifiers.has(platform::kSuper))
    qt |= Qt::MetaModifier;
  if (modifiers.has(platform::kShift))
    qt |= Qt::ShiftModifier;
  return qt;
}

}  // namespace

std::optional<int> qtKeyCombination(platform::KeyCombination combination) {
  const KeySymbols* symbols = symbolsOf(combination.keyCode);
  if (!symbols)
    return std::nullopt;
  int modifiers = qtModifiers(combination.modifiers);
  if ((modifiers & Qt::ShiftModifier) && symbols->shifted != Qt::Key_unknown)
    return (modifiers & ~Qt::ShiftModifier) | symbols->shifted;
  return modifiers | symbols->plain;
}

std::string usKeyCharacter(uint32_t keyCode) {
  const KeySymbols* symbols = symbolsOf(keyCode);
  // Qt's codes for the keys that show a character are that character's, upper-case for letters.
  if (!symbols || (symbols->plain & kKeypad) || symbols->plain < 0x20 || symbols->plain > 0x7e)
    return "";
  const char shown = static_cast<char>(symbols->plain);
  return std::string(1,
                     shown >= 'A' && shown <= 'Z' ? static_cast<char>(shown - 'A' + 'a') : shown);
}

}  // namespace kde
