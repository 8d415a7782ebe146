#include "platform/kde/qt_key_codes.h"

#include <Qt>
#include <utility>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/keycodes/key_table.h"

namespace kde {

namespace {

// Qt's keys for the key symbols of the key table that are no printable ASCII character. KWin
// reports a keypad key as the key of its character, without Qt's keypad modifier.
// clang-format off
constexpr std::pair<uint32_t, int> kNamedKeys[] = {
    {XKB_KEY_Return, Qt::Key_Return}, {XKB_KEY_Tab, Qt::Key_Tab},
    {XKB_KEY_Escape, Qt::Key_Escape}, {XKB_KEY_BackSpace, Qt::Key_Backspace},
    {XKB_KEY_Delete, Qt::Key_Delete}, {XKB_KEY_Insert, Qt::Key_Insert},
    {XKB_KEY_Home, Qt::Key_Home}, {XKB_KEY_End, Qt::Key_End},
    {XKB_KEY_Page_Up, Qt::Key_PageUp}, {XKB_KEY_Page_Down, Qt::Key_PageDown},
    {XKB_KEY_Left, Qt::Key_Left}, {XKB_KEY_Right, Qt::Key_Right},
    {XKB_KEY_Up, Qt::Key_Up}, {XKB_KEY_Down, Qt::Key_Down},
    {XKB_KEY_Print, Qt::Key_Print}, {XKB_KEY_Scroll_Lock, Qt::Key_ScrollLock},
    {XKB_KEY_Pause, Qt::Key_Pause}, {XKB_KEY_Menu, Qt::Key_Menu},
    {XKB_KEY_Num_Lock, Qt::Key_NumLock},
    {XKB_KEY_XF86AudioRaiseVolume, Qt::Key_VolumeUp},
    {XKB_KEY_XF86AudioLowerVolume, Qt::Key_VolumeDown},
    {XKB_KEY_XF86AudioMute, Qt::Key_VolumeMute},
    {XKB_KEY_KP_Decimal, Qt::Key_Period}, {XKB_KEY_KP_Enter, Qt::Key_Enter},
    {XKB_KEY_KP_Add, Qt::Key_Plus}, {XKB_KEY_KP_Subtract, Qt::Key_Minus},
    {XKB_KEY_KP_Multiply, Qt::Key_Asterisk}, {XKB_KEY_KP_Divide, Qt::Key_Slash},
    {XKB_KEY_KP_Equal, Qt::Key_Equal},
};
// clang-format on

bool isPrintableAscii(uint32_t symbol) {
  return symbol >= 0x20 && symbol <= 0x7e;
}

bool isLetter(uint32_t symbol) {
  return (symbol >= 'a' && symbol <= 'z') || (symbol >= 'A' && symbol <= 'Z');
}

// The Qt key of an xkb key symbol as KWin reports it; 0 for one Qt gives no key here. Qt numbers
// a printable ASCII character's key by the character, a letter's by the capital.
int qtKeyOfSymbol(uint32_t symbol) {
  if (isPrintableAscii(symbol))
    return symbol >= 'a' && symbol <= 'z' ? int(symbol - 'a' + 'A') : int(symbol);
  if (symbol >= XKB_KEY_F1 && symbol <= XKB_KEY_F35)
    return Qt::Key_F1 + int(symbol - XKB_KEY_F1);
  if (symbol >= XKB_KEY_KP_0 && symbol <= XKB_KEY_KP_9)
    return Qt::Key_0 + int(symbol - XKB_KEY_KP_0);
  for (const auto& [named, key] : kNamedKeys) {
    if (named == symbol)
      return key;
  }
  return 0;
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
  const keycodes::Key* key = keycodes::keyOfCode(combination.keyCode);
  const int plain = key ? qtKeyOfSymbol(key->symbol) : 0;
  if (plain == 0)
    return std::nullopt;
  const int modifiers = qtModifiers(combination.modifiers);
  // With Shift, a key whose shifted symbol is a character other than a letter is reported as
  // that character, without Shift.
  const uint32_t shifted = key->shiftedSymbol;
  if ((modifiers & Qt::ShiftModifier) && isPrintableAscii(shifted) && !isLetter(shifted))
    return (modifiers & ~Qt::ShiftModifier) | qtKeyOfSymbol(shifted);
  return modifiers | plain;
}

std::string usKeyCharacter(uint32_t keyCode) {
  const keycodes::Key* key = keycodes::keyOfCode(keyCode);
  if (!key || !isPrintableAscii(key->symbol))
    return "";
  return std::string(1, static_cast<char>(key->symbol));
}

}  // namespace kde
