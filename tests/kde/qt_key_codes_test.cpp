#include "platform/kde/qt_key_codes.h"

#include <gtest/gtest.h>

#include <Qt>

#include <map>
#include <optional>

#include "platform/virtual_key_codes.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;

struct Row {
  const char* name;
  platform::KeyCombination combination;
  std::optional<int> qtKey;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class QtKeyCombination : public testing::TestWithParam<Row> {};

TEST_P(QtKeyCombination, IsWhatKWinReportsForThePress) {
  EXPECT_EQ(kde::qtKeyCombination(GetParam().combination), GetParam().qtKey);
}

const Row kRows[] = {
    {"ControlW", {vk::W, kCtrl}, (Qt::ControlModifier | Qt::Key_W).toCombined()},
    {"EveryModifier",
     {vk::W, kCtrl | kAlt | kSuper | kShift},
     (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_W)
         .toCombined()},
    // Shift on a key whose shifted symbol is no letter gives the symbol, without Shift.
    {"ShiftedDigit",
     {vk::Digit1, kCtrl | kShift},
     (Qt::ControlModifier | Qt::Key_Exclam).toCombined()},
    {"ShiftedSlash", {vk::Slash, kAlt | kShift}, (Qt::AltModifier | Qt::Key_Question).toCombined()},
    {"PlainDigit", {vk::Digit1, kCtrl}, (Qt::ControlModifier | Qt::Key_1).toCombined()},
    {"ShiftedFunctionKey",
     {vk::F5, kSuper | kShift},
     (Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_F5).toCombined()},
    {"ShiftedTab",
     {vk::Tab, kAlt | kShift},
     (Qt::AltModifier | Qt::ShiftModifier | Qt::Key_Tab).toCombined()},
    {"KeypadDigit",
     {vk::Keypad1, kCtrl},
     (Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_1).toCombined()},
    {"BackspacePosition",
     {vk::Delete, kCtrl},
     (Qt::ControlModifier | Qt::Key_Backspace).toCombined()},
    {"ModifierKey", {vk::Control, kAlt}, std::nullopt},
    {"FunctionKey", {vk::Function, kCtrl}, std::nullopt},
    {"F13", {vk::F13, kCtrl}, std::nullopt},
    {"UnknownCode", {0x7F, kCtrl}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, QtKeyCombination, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

// Two positions with the same key would make one shortcut fire for the other's.
TEST(QtKeyTable, GivesEveryPositionItsOwnKey) {
  std::map<int, uint32_t> positionOfKey;
  for (uint32_t code = 0; code <= 0xFF; ++code) {
    const std::optional<int> key = kde::qtKeyCombination({code, kCtrl});
    if (!key)
      continue;
    const auto [entry, added] = positionOfKey.emplace(*key, code);
    EXPECT_TRUE(added) << "key codes " << entry->second << " and " << code << " share a Qt key";
  }
  EXPECT_GT(positionOfKey.size(), 90u);
}

}  // namespace
