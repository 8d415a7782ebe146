// The key table against xkb itself: each position's kernel code gives, on xkb's US layout, the
// symbols the table says, and each symbol's name is xkb's for it.

#include "platform/keycodes/key_table.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <set>
#include <string>

#include "platform/virtual_key_codes.h"

namespace {

using keycodes::Key;

std::string symbolName(xkb_keysym_t symbol) {
  char name[64] = {};
  xkb_keysym_get_name(symbol, name, sizeof name);
  return name;
}

TEST(KeyTable, GivesEachKeyCodePositionAndSymbolOnce) {
  std::set<uint32_t> codes, positions, symbols;
  std::set<std::string_view> names;
  for (const Key& key : keycodes::keys()) {
    EXPECT_TRUE(codes.insert(key.code).second) << "key code " << key.code;
    EXPECT_TRUE(positions.insert(key.evdev).second) << "kernel code " << key.evdev;
    if (key.modifier) {
      EXPECT_EQ(key.symbol, 0u) << key.code;
      EXPECT_TRUE(key.symbolName.empty()) << key.code;
      continue;
    }
    EXPECT_TRUE(symbols.insert(key.symbol).second) << key.symbolName;
    EXPECT_TRUE(names.insert(key.symbolName).second) << key.symbolName;
  }
  // Every stored key code but Fn, which no keyboard reports as a key of its own.
  EXPECT_EQ(codes.size(), 114u);
  EXPECT_EQ(codes.count(vk::Function), 0u);
}

TEST(KeyTable, NamesEachSymbolAsXkbReadsIt) {
  for (const Key& key : keycodes::keys()) {
    if (key.modifier)
      continue;
    const std::string name(key.symbolName);
    EXPECT_EQ(xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS), key.symbol) << name;
  }
}

// xkb's US layout on a PC keyboard, as the evdev rules compile it.
class UsLayout : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(context_);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    ASSERT_TRUE(keymap_);
  }

  // The symbol of the key at the kernel's code `evdev` with Num Lock on, and Shift if asked.
  xkb_keysym_t symbolAt(uint32_t evdev, bool shift) const {
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap_.get()),
                                                                 &xkb_state_unref);
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap_.get(), XKB_MOD_NAME_NUM);
    const xkb_mod_index_t shiftMod = xkb_keymap_mod_get_index(keymap_.get(), XKB_MOD_NAME_SHIFT);
    xkb_state_update_mask(state.get(), shift ? 1u << shiftMod : 0, 0, 1u << numLock, 0, 0, 0);
    return xkb_state_key_get_one_sym(state.get(), evdev + keycodes::kXkbKeycodeOffset);
  }

  // Whether pressing the key changes the modifiers held or locked.
  bool isModifierKey(uint32_t evdev) const {
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap_.get()),
                                                                 &xkb_state_unref);
    const int changed =
        xkb_state_update_key(state.get(), evdev + keycodes::kXkbKeycodeOffset, XKB_KEY_DOWN);
    return (changed & (XKB_STATE_MODS_DEPRESSED | XKB_STATE_MODS_LOCKED)) != 0;
  }

  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context_{
      xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES), &xkb_context_unref};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap_{nullptr, &xkb_keymap_unref};
};

TEST_F(UsLayout, TypesTheTablesSymbolsAtEachPosition) {
  // The kernel's F16 to F20, which the US layout gives launcher and microphone symbols.
  const std::set<uint32_t> boundByTheirFNames = {vk::F16, vk::F17, vk::F18, vk::F19, vk::F20};
  for (const Key& key : keycodes::keys()) {
    if (key.modifier) {
      EXPECT_TRUE(isModifierKey(key.evdev)) << "key code " << key.code;
      continue;
    }
    if (boundByTheirFNames.count(key.code))
      continue;
    const xkb_keysym_t plain = symbolAt(key.evdev, false);
    EXPECT_EQ(plain, key.symbol) << key.symbolName << ", not " << symbolName(plain);
    const xkb_keysym_t shifted = symbolAt(key.evdev, true);
    EXPECT_EQ(shifted, key.shiftedSymbol ? key.shiftedSymbol : key.symbol)
        << key.symbolName << " with Shift: " << symbolName(shifted);
  }
}

TEST(KeyTable, FindsAKeyByEachOfItsNumbers) {
  const Key* w = keycodes::keyOfCode(vk::W);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->evdev, 17);
  EXPECT_EQ(keycodes::xkbKeycodeOf(vk::W), 25u);
  EXPECT_EQ(keycodes::keyAtEvdev(17), w);
  EXPECT_EQ(keycodes::keyAtXkbKeycode(25), w);
  EXPECT_EQ(keycodes::keyOfSymbol('w', false), w);

  EXPECT_EQ(keycodes::keyOfCode(vk::Function), nullptr);
  EXPECT_EQ(keycodes::keyOfCode(0x1000D), nullptr) << "only 16-bit codes name keys";
  EXPECT_EQ(keycodes::xkbKeycodeOf(0xFFFF), std::nullopt);
  EXPECT_EQ(keycodes::keyAtEvdev(0), nullptr);
  EXPECT_EQ(keycodes::keyAtXkbKeycode(7), nullptr) << "below the offset";
  EXPECT_EQ(keycodes::keyAtXkbKeycode(0x10000 + 25), nullptr);
  EXPECT_EQ(keycodes::keyOfSymbol(XKB_KEY_NoSymbol, false), nullptr);
  EXPECT_EQ(keycodes::keyOfSymbol(XKB_KEY_Shift_L, true), nullptr);
}

// A symbol is the key that types it, with Shift or without. One that two keys type (one plain,
// the other with Shift) is the key that types it with Shift when Shift is held, else the other;
// ">", which the ISO key and the period key type with Shift, is the period key, as on a US
// keyboard.
TEST(KeyTable, FindsASymbolOfTwoKeysByWhetherShiftIsHeld) {
  const struct {
    xkb_keysym_t symbol;
    bool shift;
    uint16_t code;
  } rows[] = {
      {XKB_KEY_less, false, vk::IsoSection},
      {XKB_KEY_less, true, vk::Comma},
      {XKB_KEY_greater, true, vk::Period},
      {XKB_KEY_greater, false, vk::Period},
      {XKB_KEY_W, false, vk::W},
      {XKB_KEY_w, true, vk::W},
      {XKB_KEY_exclam, false, vk::Digit1},
      {XKB_KEY_KP_Home, true, vk::Keypad7},
      {XKB_KEY_ISO_Left_Tab, true, vk::Tab},
      {XKB_KEY_Num_Lock, false, vk::KeypadClear},
  };
  for (const auto& row : rows) {
    const Key* key = keycodes::keyOfSymbol(row.symbol, row.shift);
    ASSERT_TRUE(key) << symbolName(row.symbol);
    EXPECT_EQ(key->code, row.code) << symbolName(row.symbol) << (row.shift ? " with Shift" : "");
  }
}

}  // namespace
