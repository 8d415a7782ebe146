// Key combinations as sway's bindsym takes them. That sway accepts every name of the table is
// shown against a real sway (window_system_e2e_test.cpp).

#include <gtest/gtest.h>

#include "platform/sway/key_cap_text.h"
#include "platform/sway/key_names.h"
#include "platform/virtual_key_codes.h"

namespace {

using platform::kCommandKey;
using platform::kControlKey;
using platform::kOptionKey;
using platform::kShiftKey;

struct Row {
  const char* name;
  platform::KeyCombination combination;
  std::optional<std::string> bindsym;
  // The row's name stands for it in test names.
  friend void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
};

class SwayKeyNames : public ::testing::TestWithParam<Row> {};

TEST_P(SwayKeyNames, WritesTheCombinationAsBindsymTakesIt) {
  EXPECT_EQ(sway::bindsymCombination(GetParam().combination), GetParam().bindsym);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwayKeyNames,
    ::testing::Values(Row{"ControlW", {vk::W, kControlKey}, "Ctrl+w"},
                      Row{"EveryModifier",
                          {vk::W, kControlKey | kOptionKey | kCommandKey | kShiftKey},
                          "Ctrl+Mod1+Mod4+Shift+w"},
                      Row{"AltDigit", {vk::Digit5, kOptionKey}, "Mod1+5"},
                      Row{"SuperBracket", {vk::LeftBracket, kCommandKey}, "Mod4+bracketleft"},
                      Row{"QuoteIsApostrophe", {vk::Quote, kControlKey}, "Ctrl+apostrophe"},
                      Row{"DeleteErasesBackwards", {vk::Delete, kControlKey}, "Ctrl+BackSpace"},
                      Row{"ForwardDeleteIsDelete", {vk::ForwardDelete, kControlKey}, "Ctrl+Delete"},
                      Row{"PageUp", {vk::PageUp, kControlKey}, "Ctrl+Page_Up"},
                      Row{"KeypadEnter", {vk::KeypadEnter, kControlKey}, "Ctrl+KP_Enter"},
                      Row{"FunctionKey", {vk::F12, kShiftKey | kControlKey}, "Ctrl+Shift+F12"},
                      Row{"ModifierKeyItself", {vk::Shift, kControlKey}, std::nullopt},
                      Row{"VolumeKey", {vk::VolumeUp, kControlKey}, "Ctrl+XF86AudioRaiseVolume"},
                      Row{"PrintInTheF13Place", {vk::F13, kControlKey}, "Ctrl+Print"},
                      Row{"UnknownCode", {0xFFFF, kControlKey}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwayKeyModifiers, OnlyControlAltAndSuperMakeAShortcut) {
  EXPECT_TRUE(sway::hasCommandModifier(kControlKey));
  EXPECT_TRUE(sway::hasCommandModifier(kOptionKey | kShiftKey));
  EXPECT_TRUE(sway::hasCommandModifier(kCommandKey));
  EXPECT_FALSE(sway::hasCommandModifier(kShiftKey));
  EXPECT_FALSE(sway::hasCommandModifier(0));
}

// sway binds key symbols, so a key's cap shows the character of the symbol bound for it.
TEST(SwayKeyCapText, IsTheCharacterOfTheBoundKeySymbol) {
  const std::pair<uint32_t, std::string> rows[] = {
      {vk::W, "w"},
      {vk::Digit5, "5"},
      {vk::Slash, "/"},
      {vk::Quote, "'"},
      {vk::Grave, "`"},
      {vk::LeftBracket, "["},
      {vk::IsoSection, "<"},
      // Keys that type no readable character, and a modifier key, which is never bound.
      {vk::Return, ""},
      {vk::Space, ""},
      {vk::Tab, ""},
      {vk::Escape, ""},
      {vk::Delete, ""},
      {vk::F5, ""},
      {vk::Help, ""},
      {vk::Shift, ""},
  };
  for (const auto& [keyCode, text] : rows)
    EXPECT_EQ(sway::keyCapText(keyCode), text) << keyCode;
}

}  // namespace
