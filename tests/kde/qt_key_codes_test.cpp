#include "platform/kde/qt_key_codes.h"

#include <gtest/gtest.h>

#include <Qt>

#include <optional>

#include "platform/virtual_key_codes.h"

namespace {

using platform::kCommandKey;
using platform::kControlKey;
using platform::kOptionKey;
using platform::kShiftKey;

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
    {"ControlW", {vk::W, kControlKey}, (Qt::ControlModifier | Qt::Key_W).toCombined()},
    {"EveryModifier",
     {vk::W, kControlKey | kOptionKey | kCommandKey | kShiftKey},
     (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_W)
         .toCombined()},
    // Shift on a key whose shifted symbol is no letter gives the symbol, without Shift.
    {"ShiftedDigit",
     {vk::Digit1, kControlKey | kShiftKey},
     (Qt::ControlModifier | Qt::Key_Exclam).toCombined()},
    {"ShiftedSlash",
     {vk::Slash, kOptionKey | kShiftKey},
     (Qt::AltModifier | Qt::Key_Question).toCombined()},
    {"PlainDigit", {vk::Digit1, kControlKey}, (Qt::ControlModifier | Qt::Key_1).toCombined()},
    {"ShiftedFunctionKey",
     {vk::F5, kCommandKey | kShiftKey},
     (Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_F5).toCombined()},
    {"ShiftedTab",
     {vk::Tab, kOptionKey | kShiftKey},
     (Qt::AltModifier | Qt::ShiftModifier | Qt::Key_Tab).toCombined()},
    // KWin reports a keypad key as its character's key, without Qt's keypad modifier.
    {"KeypadDigit", {vk::Keypad1, kControlKey}, (Qt::ControlModifier | Qt::Key_1).toCombined()},
    {"KeypadEnter",
     {vk::KeypadEnter, kControlKey},
     (Qt::ControlModifier | Qt::Key_Enter).toCombined()},
    {"BackspacePosition",
     {vk::Delete, kControlKey},
     (Qt::ControlModifier | Qt::Key_Backspace).toCombined()},
    {"ModifierKey", {vk::Control, kOptionKey}, std::nullopt},
    {"FunctionKey", {vk::Function, kControlKey}, std::nullopt},
    // A PC keyboard's keys where a Mac keyboard has F13 and the keypad's Clear.
    {"PrintInTheF13Place",
     {vk::F13, kControlKey},
     (Qt::ControlModifier | Qt::Key_Print).toCombined()},
    {"NumLockInTheClearPlace",
     {vk::KeypadClear, kControlKey},
     (Qt::ControlModifier | Qt::Key_NumLock).toCombined()},
    // The ISO keyboard's extra key shows "<" on the US layout, ">" with Shift.
    {"IsoKey", {vk::IsoSection, kOptionKey}, (Qt::AltModifier | Qt::Key_Less).toCombined()},
    {"ShiftedIsoKey",
     {vk::IsoSection, kOptionKey | kShiftKey},
     (Qt::AltModifier | Qt::Key_Greater).toCombined()},
    {"UnknownCode", {0x7F, kControlKey}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Keys, QtKeyCombination, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
