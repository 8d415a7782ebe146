// Pieces of the X11 desktop that need no server: key positions, modifier masks, window layers
// and the keyboard layout data.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/carbon_events.h"
#include "platform/text_input_sources.h"
#include "platform/virtual_key_codes.h"
#include "platform/x11/key_code_table.h"
#include "platform/x11/keyboard_layout_data.h"
#include "platform/x11/modifier_masks.h"
#include "platform/x11/window_layers.h"

namespace {

TEST(KeyCodeTable, NamedPositionsMapToTheirKeysAndBack) {
  struct Row {
    uint16_t virtualKey;
    xcb_keycode_t xKeycode;
  };
  // X key codes of a pc105 keyboard under evdev.
  const Row rows[] = {{vk::A, 38},          {vk::W, 25},        {vk::Z, 52},         {vk::Y, 29},
                      {vk::Space, 65},      {vk::Return, 36},   {vk::Escape, 9},     {vk::F1, 67},
                      {vk::LeftArrow, 113}, {vk::Command, 133}, {vk::IsoSection, 94}};
  for (const Row& row : rows) {
    EXPECT_EQ(x11::xKeycodeForVirtualKey(row.virtualKey), row.xKeycode) << row.virtualKey;
    EXPECT_EQ(x11::virtualKeyForXKeycode(row.xKeycode), row.virtualKey) << int(row.xKeycode);
  }
  EXPECT_FALSE(x11::xKeycodeForVirtualKey(vk::Function));
  EXPECT_FALSE(x11::xKeycodeForVirtualKey(0xFFFF));
  EXPECT_FALSE(x11::xKeycodeForVirtualKey(0x1000D)) << "only 16-bit codes name keys";
}

TEST(KeyCodeTable, NoTwoVirtualKeysShareAPhysicalKey) {
  std::set<xcb_keycode_t> seen;
  for (uint32_t code = 0; code < 0x80; ++code) {
    if (auto x = x11::xKeycodeForVirtualKey(code)) {
      EXPECT_TRUE(seen.insert(*x).second) << "virtual key " << code;
      EXPECT_EQ(x11::virtualKeyForXKeycode(*x), code);
    }
  }
}

TEST(ModifierMasks, HotKeyModifiersMapToXModifiers) {
  EXPECT_EQ(x11::xModifiersForHotKey(controlKey), XCB_MOD_MASK_CONTROL);
  EXPECT_EQ(x11::xModifiersForHotKey(optionKey), XCB_MOD_MASK_1);
  EXPECT_EQ(x11::xModifiersForHotKey(cmdKey), XCB_MOD_MASK_4);
  EXPECT_EQ(x11::xModifiersForHotKey(shiftKey), XCB_MOD_MASK_SHIFT);
  EXPECT_EQ(x11::xModifiersForHotKey(cmdKey | shiftKey | optionKey | controlKey),
            XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL);
  EXPECT_EQ(x11::xModifiersForHotKey(0x400 | 0x80), 0) << "other bits add nothing";
}

TEST(ModifierMasks, EveryLockCombinationIsAVariant) {
  const uint16_t locks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_5;
  std::vector<uint16_t> variants = x11::lockVariants(XCB_MOD_MASK_CONTROL, locks);
  ASSERT_EQ(variants.size(), 8u);
  EXPECT_EQ(variants.front(), XCB_MOD_MASK_CONTROL);
  std::set<uint16_t> distinct(variants.begin(), variants.end());
  EXPECT_EQ(distinct.size(), 8u);
  for (uint16_t v : variants)
    EXPECT_EQ(v & ~locks, XCB_MOD_MASK_CONTROL);
  EXPECT_EQ(x11::lockVariants(XCB_MOD_MASK_CONTROL, 0), std::vector<uint16_t>{4});
  // A lock bit the combination itself uses is no variant of it.
  EXPECT_EQ(x11::lockVariants(XCB_MOD_MASK_2, XCB_MOD_MASK_2).size(), 1u);
}

TEST(WindowLayers, TypeAndStateGiveTheLayer) {
  x11::Atoms a{};
  a.netWmWindowTypeDesktop = 10;
  a.netWmWindowTypeDock = 11;
  a.netWmWindowTypeUtility = 12;
  a.netWmWindowTypeNotification = 13;
  a.netWmStateAbove = 20;
  const xcb_atom_t normal = 30, dialog = 31;
  struct Row {
    std::vector<xcb_atom_t> types, states;
    int64_t layer;
  };
  const Row rows[] = {
      {{}, {}, x11::kNormalLayer},           {{dialog}, {}, x11::kNormalLayer},
      {{normal}, {20}, x11::kFloatingLayer}, {{12}, {}, x11::kFloatingLayer},
      {{11}, {}, x11::kDockLayer},           {{11}, {20}, x11::kDockLayer},
      {{13}, {}, x11::kNotificationLayer},   {{dialog, 11}, {}, x11::kDockLayer},
      {{10}, {}, x11::kDesktopLayer},
  };
  for (const Row& row : rows) {
    x11::WindowFacts w;
    w.types = row.types;
    w.states = row.states;
    EXPECT_EQ(x11::layerOf(w, a), row.layer);
    EXPECT_EQ(x11::isDesktopElement(w, a), row.layer == x11::kDesktopLayer);
  }
}

TEST(KeyboardLayoutData, TranslationRefusesForeignBytes) {
  const std::vector<uint8_t> foreign(64, 'x');
  UniChar text[4] = {};
  UniCharCount length = 7;
  uint32_t dead = 0;
  EXPECT_EQ(UCKeyTranslate(reinterpret_cast<const UCKeyboardLayout*>(foreign.data()), vk::A,
                           kUCKeyActionDisplay, 0, 0, 0, &dead, 4, &length, text),
            paramErr);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(UCKeyTranslate(nullptr, vk::A, kUCKeyActionDisplay, 0, 0, 0, &dead, 4, &length, text),
            paramErr);
  const auto bytes = x11::encodeLayout({"not a keymap", 0});
  auto decoded = x11::decodeLayout(bytes.data());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->keymapText, "not a keymap");
  EXPECT_EQ(UCKeyTranslate(reinterpret_cast<const UCKeyboardLayout*>(bytes.data()), vk::A,
                           kUCKeyActionDisplay, 0, 0, 0, &dead, 4, &length, text),
            noErr);
  EXPECT_EQ(length, 0u) << "a keymap that does not compile has no text for any key";
}

}  // namespace
