#include "platform/gnome/shell_accelerator.h"

#include <cstdio>
#include <utility>

#include "platform/virtual_key_codes.h"

namespace gnome {

namespace {

// The Shell's key codes are the kernel's (linux/input-event-codes.h) plus 8, as X's are.
constexpr uint16_t kEvdevOffset = 8;

// Virtual key code and the kernel's key code at the same position, as on X11 (the stored key is
// the same physical key on every desktop): where a PC keyboard has other keys than a Mac one, the
// PC key takes the code of the Mac key in its place (Print is F13, Scroll Lock F14, Pause F15,
// Insert Help) and Menu a code of its own. The modifier keys are left out: a modifier alone is no
// accelerator.
using KeyPosition = std::pair<uint16_t, uint16_t>;
// clang-format off
constexpr KeyPosition kPositions[] = {
    {vk::A, 30}, {vk::S, 31}, {vk::D, 32}, {vk::F, 33}, {vk::H, 35}, {vk::G, 34},
    {vk::Z, 44}, {vk::X, 45}, {vk::C, 46}, {vk::V, 47}, {vk::IsoSection, 86}, {vk::B, 48},
    {vk::Q, 16}, {vk::W, 17}, {vk::E, 18}, {vk::R, 19}, {vk::Y, 21}, {vk::T, 20},
    {vk::Digit1, 2}, {vk::Digit2, 3}, {vk::Digit3, 4}, {vk::Digit4, 5}, {vk::Digit6, 7},
    {vk::Digit5, 6}, {vk::Equal, 13}, {vk::Digit9, 10}, {vk::Digit7, 8}, {vk::Minus, 12},
    {vk::Digit8, 9}, {vk::Digit0, 11}, {vk::RightBracket, 27}, {vk::O, 24}, {vk::U, 22},
    {vk::LeftBracket, 26}, {vk::I, 23}, {vk::P, 25}, {vk::Return, 28}, {vk::L, 38},
    {vk::J, 36}, {vk::Quote, 40}, {vk::K, 37}, {vk::Semicolon, 39}, {vk::Backslash, 43},
    {vk::Comma, 51}, {vk::Slash, 53}, {vk::N, 49}, {vk::M, 50}, {vk::Period, 52},
    {vk::Tab, 15}, {vk::Space, 57}, {vk::Grave, 41}, {vk::Delete, 14}, {vk::Escape, 1},
    {vk::F17, 187}, {vk::KeypadDecimal, 83}, {vk::KeypadMultiply, 55}, {vk::KeypadPlus, 78},
    {vk::KeypadClear, 69}, {vk::VolumeUp, 115}, {vk::VolumeDown, 114}, {vk::Mute, 113},
    {vk::KeypadDivide, 98}, {vk::KeypadEnter, 96}, {vk::KeypadMinus, 74}, {vk::F18, 188},
    {vk::F19, 189}, {vk::KeypadEquals, 117}, {vk::Keypad0, 82}, {vk::Keypad1, 79},
    {vk::Keypad2, 80}, {vk::Keypad3, 81}, {vk::Keypad4, 75}, {vk::Keypad5, 76},
    {vk::Keypad6, 77}, {vk::Keypad7, 71}, {vk::F20, 190}, {vk::Keypad8, 72}, {vk::Keypad9, 73},
    {vk::F5, 63}, {vk::F6, 64}, {vk::F7, 65}, {vk::F3, 61}, {vk::F8, 66}, {vk::F9, 67},
    {vk::F11, 87}, {vk::F13, 99}, {vk::F16, 186}, {vk::F14, 70}, {vk::F10, 68},
    {vk::Menu, 127}, {vk::F12, 88}, {vk::F15, 119}, {vk::Help, 110}, {vk::Home, 102}, {vk::PageUp, 104},
    {vk::ForwardDelete, 111}, {vk::F4, 62}, {vk::End, 107}, {vk::F2, 60}, {vk::PageDown, 109},
    {vk::F1, 59}, {vk::LeftArrow, 105}, {vk::RightArrow, 106}, {vk::DownArrow, 108},
    {vk::UpArrow, 103},
};
// clang-format on

// The modifiers and the Shell's names for them.
constexpr std::pair<platform::Modifiers, const char*> kModifiers[] = {
    {platform::kCtrl, "<Control>"},
    {platform::kAlt, "<Alt>"},
    {platform::kSuper, "<Super>"},
    {platform::kShift, "<Shift>"},
};

}  // namespace

std::optional<uint16_t> shellKeyCode(uint32_t virtualKey) {
  for (const auto& [virtualCode, evdev] : kPositions) {
    if (virtualCode == virtualKey)
      return uint16_t(evdev + kEvdevOffset);
  }
  return std::nullopt;
}

std::optional<uint16_t> virtualKeyForShellKeyCode(uint32_t keyCode) {
  for (const auto& [virtualCode, evdev] : kPositions) {
    if (uint32_t(evdev + kEvdevOffset) == keyCode)
      return virtualCode;
  }
  return std::nullopt;
}

std::optional<std::string> shellAccelerator(platform::KeyCombination combination) {
  const std::optional<uint16_t> keyCode = shellKeyCode(combination.keyCode);
  if (!keyCode)
    return std::nullopt;
  std::string accelerator;
  for (const auto& [bit, name] : kModifiers) {
    if (combination.modifiers.has(bit))
      accelerator += name;
  }
  // The Shell reads a key code as "0x" and at least two hex digits.
  char code[8];
  std::snprintf(code, sizeof code, "0x%02x", unsigned(*keyCode));
  return accelerator + code;
}

bool hasCommandModifier(platform::KeyCombination combination) {
  return combination.modifiers.any(platform::kShortcutModifiers);
}

}  // namespace gnome
