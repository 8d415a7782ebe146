// Key combinations as sway's bindsym takes them. That sway accepts every name of the table is
// shown against a real sway (window_system_e2e_test.cpp).

#include <gtest/gtest.h>

#include "platform/sway/key_cap_text.h"
#include "platform/sway/key_names.h"
#include "platform/virtual_key_codes.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;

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
    ::testing::Values(
        Row{"ControlW", {vk::W, kCtrl}, "Ctrl+w"},
        Row{"EveryModifier", {vk::W, kCtrl | kAlt | kSuper | kShift}, "Ctrl+Mod1+Mod4+Shift+w"},
        Row{"AltDigit", {vk::Digit5, kAlt}, "Mod1+5"},
        Row{"SuperBracket", {vk::LeftBracket, kSuper}, "Mod4+bracketleft"},
        Row{"QuoteIsApostrophe", {vk::Quote, kCtrl}, "Ctrl+apostrophe"},
        Row{"DeleteErasesBackwards", {vk::Delete, kCtrl}, "Ctrl+BackSpace"},
        Row{"ForwardDeleteIsDelete", {vk::ForwardDelete, kCtrl}, "Ctrl+Delete"},
        Row{"PageUp", {vk::PageUp, kCtrl}, "Ctrl+Page_Up"},
        Row{"KeypadEnter", {vk::KeypadEnter, kCtrl}, "Ctrl+KP_Enter"},
        Row{"FunctionKey", {vk::F12, kShift | kCtrl}, "Ctrl+Shift+F12"},
        Row{"ModifierKeyItself", {vk::Shift, kCtrl}, std::nullopt},
        Row{"VolumeKey", {vk::VolumeUp, kCtrl}, "Ctrl+XF86AudioRaiseVolume"},
        Row{"PrintInTheF13Place", {vk::F13, kCtrl}, "Ctrl+Print"},
        Row{"UnknownCode", {0xFFFF, kCtrl}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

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
