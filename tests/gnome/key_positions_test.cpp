// The GNOME desktop and the X11 desktop name the same physical key for every stored key code:
// a shortcut recorded on one takes the same key on the other.
#include <gtest/gtest.h>

#include "platform/gnome/shell_accelerator.h"
#include "platform/virtual_key_codes.h"
#include "platform/x11/key_code_table.h"

namespace {

bool isModifierKey(uint32_t key) {
  switch (key) {
    case vk::Command:
    case vk::RightCommand:
    case vk::Shift:
    case vk::RightShift:
    case vk::Option:
    case vk::RightOption:
    case vk::Control:
    case vk::RightControl:
    case vk::CapsLock:
      return true;
    default:
      return false;
  }
}

TEST(GnomeKeyPositions, AreTheX11DesktopsForEveryKeyButTheModifiers) {
  for (uint32_t key = 0; key <= 0xFFFF; ++key) {
    const std::optional<uint16_t> shell = gnome::shellKeyCode(key);
    if (isModifierKey(key)) {
      EXPECT_EQ(shell, std::nullopt) << "virtual key " << key;
      continue;
    }
    const std::optional<uint8_t> x = x11::xKeycodeForVirtualKey(key);
    EXPECT_EQ(shell, x ? std::optional<uint16_t>(*x) : std::nullopt) << "virtual key " << key;
  }
}

}  // namespace
