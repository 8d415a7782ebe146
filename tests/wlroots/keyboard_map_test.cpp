// The text of keys on the compositor's keymap: the default one until the compositor sends its
// own, its layouts, and keymaps that do not compile.

#include "platform/wlroots/keyboard_map.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/virtual_key_codes.h"
#include "tests/wlroots/keymap_text.h"

namespace {

using wlroots::KeyboardMap;
using wlroots_test::keymapText;

// Clears the xkb defaults before each test body, and so before the KeyboardMap built there can
// compile its default keymap.
class WlrootsKeyboardMap : public testing::Test {
 protected:
  // The default keymap follows these variables: the test's machine may set them.
  void SetUp() override {
    for (const char* variable : {"XKB_DEFAULT_RULES", "XKB_DEFAULT_MODEL", "XKB_DEFAULT_LAYOUT",
                                 "XKB_DEFAULT_VARIANT", "XKB_DEFAULT_OPTIONS"})
      unsetenv(variable);
  }
};

TEST_F(WlrootsKeyboardMap, ShowsTheUsLayoutUntilTheCompositorSendsItsKeymap) {
  KeyboardMap keyboard;
  EXPECT_EQ(keyboard.keyText(vk::Y), "y");
  EXPECT_EQ(keyboard.keyText(vk::Semicolon), ";");
  EXPECT_EQ(keyboard.keyText(vk::KeypadMultiply), "*");
  EXPECT_EQ(keyboard.keyText(vk::Keypad7), "") << "Num Lock is off: Home, which shows nothing";

  // The vk codes stand for key positions, not letters: the key that gives "y" on the US layout
  // gives "z" on the German one.
  ASSERT_TRUE(keyboard.useKeymap(keymapText("de")));
  EXPECT_EQ(keyboard.keyText(vk::Y), "z");
  EXPECT_EQ(keyboard.keyText(vk::Minus), "ß");
  EXPECT_EQ(keyboard.keyText(vk::Semicolon), "ö");
}

TEST_F(WlrootsKeyboardMap, KeysThatShowNoTextGiveNothing) {
  KeyboardMap keyboard;
  ASSERT_TRUE(keyboard.useKeymap(keymapText("de")));
  EXPECT_EQ(keyboard.keyText(vk::Return), "") << "a control character";
  EXPECT_EQ(keyboard.keyText(vk::Tab), "");
  EXPECT_EQ(keyboard.keyText(vk::Grave), "") << "a dead key on the German layout";
  EXPECT_EQ(keyboard.keyText(vk::F5), "") << "not a key that shows text";
  EXPECT_EQ(keyboard.keyText(0x34), "") << "a code the program does not know";
  // 0x10000 is one more than sixteen bits hold; cut to that width it would become 0, a different
  // code.
  EXPECT_EQ(keyboard.keyText(0x10000), "");
}

TEST_F(WlrootsKeyboardMap, FollowsTheLayoutInUseAndFallsBackToTheFirst) {
  KeyboardMap keyboard;
  ASSERT_TRUE(keyboard.useKeymap(keymapText("us,de")));
  EXPECT_EQ(keyboard.keyText(vk::Y), "y");
  keyboard.selectLayout(1);
  EXPECT_EQ(keyboard.keyText(vk::Y), "z");
  // "us,de" has the layouts 0 and 1 only. The answer is "y" from layout 0, not "z" from layout 1,
  // which was selected just before.
  keyboard.selectLayout(7);
  EXPECT_EQ(keyboard.keyText(vk::Y), "y") << "a layout the keymap lacks";

  // A new keymap starts on its first layout.
  keyboard.selectLayout(1);
  // Had the selection of layout 1 survived, the new keymap would answer from "us" with "y"; "z"
  // shows that it went back to layout 0.
  ASSERT_TRUE(keyboard.useKeymap(keymapText("de,us")));
  EXPECT_EQ(keyboard.keyText(vk::Y), "z");
}

TEST_F(WlrootsKeyboardMap, AKeymapThatDoesNotCompileLeavesTheOneBefore) {
  KeyboardMap keyboard;
  ASSERT_TRUE(keyboard.useKeymap(keymapText("de")));
  // Four ways to fail: no text, a block left open, bytes that are not UTF-8, and a real keymap cut
  // off after 2000 bytes.
  for (const std::string& text :
       {std::string(), std::string("xkb_keymap {"), std::string("\xff\xfe not a keymap at all"),
        keymapText("de").substr(0, 2000)}) {
    // The German keymap is loaded first so that "z" tells a kept keymap from a fall back to the
    // default one, which would give "y".
    EXPECT_FALSE(keyboard.useKeymap(text));
    EXPECT_EQ(keyboard.keyText(vk::Y), "z");
  }
}

}  // namespace
