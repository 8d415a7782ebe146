// The GNOME desktop and the X11 desktop name the same physical key for every stored key code, a
// shortcut recorded on one takes the same key on the other, and the two show the same key cap on
// the same layout.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "platform/gnome/key_caps.h"
#include "platform/gnome/shell_accelerator.h"
#include "platform/virtual_key_codes.h"
#include "platform/x11/key_code_table.h"
#include "platform/x11/keyboard_layout.h"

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

TEST(GnomeKeyPositionAgreement, IsTheX11DesktopsForEveryKeyButTheModifiers) {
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

// The keymap an X server would hold for the layout, as the X11 desktop reads it.
x11::KeyboardLayoutSnapshot x11Snapshot(const gnome::LayoutNames& names) {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref);
  const xkb_rule_names rules{"evdev", "pc105", names.layout.c_str(), names.variant.c_str(),
                             names.options.c_str()};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS),
      &xkb_keymap_unref);
  if (!keymap)
    return {};
  std::unique_ptr<char, decltype(&free)> text(
      xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &free);
  return {text ? text.get() : "", 0};
}

TEST(GnomeKeyCapAgreement, IsTheX11DesktopsOnTheSameLayout) {
  const gnome::LayoutNames layouts[] = {
      {"us", "", ""}, {"de", "", ""},     {"fr", "", ""},   {"ru", "", ""},
      {"jp", "", ""}, {"us", "intl", ""}, {"ch", "fr", ""}, {"gb", "", "caps:swapescape"},
  };
  gnome::KeyCaps caps;
  for (const gnome::LayoutNames& layout : layouts) {
    const x11::KeyboardLayoutSnapshot snapshot = x11Snapshot(layout);
    ASSERT_FALSE(snapshot.keymapText.empty()) << layout.layout;
    for (uint32_t key = 0; key <= 0xFF; ++key) {
      if (isModifierKey(key))
        continue;
      const std::optional<uint8_t> x = x11::xKeycodeForVirtualKey(key);
      EXPECT_EQ(caps.text(layout, key), x ? x11::keyCapText(snapshot, *x) : "")
          << layout.layout << "(" << layout.variant << ") virtual key " << key;
    }
  }
}

}  // namespace
