#include "platform/kde/qt_key_codes.h"

#include <gtest/gtest.h>

#include <Qt>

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
  // Modifier bits and key merged into one int by toCombined(); nullopt means the translation must
  // refuse the combination.
  std::optional<int> qtKey;
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the row's name instead of
// the raw bytes of the struct.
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
    // KWin reports a keypad key as its character's key, without Qt's keypad modifier.
    {"KeypadDigit", {vk::Keypad1, kCtrl}, (Qt::ControlModifier | Qt::Key_1).toCombined()},
    {"KeypadEnter", {vk::KeypadEnter, kCtrl}, (Qt::ControlModifier | Qt::Key_Enter).toCombined()},
    {"BackspacePosition",
     {vk::Delete, kCtrl},
     (Qt::ControlModifier | Qt::Key_Backspace).toCombined()},
    {"ModifierKey", {vk::Control, kAlt}, std::nullopt},
    {"FunctionKey", {vk::Function, kCtrl}, std::nullopt},
    // A PC keyboard's keys where a Mac keyboard has F13 and the keypad's Clear.
    {"PrintInTheF13Place", {vk::F13, kCtrl}, (Qt::ControlModifier | Qt::Key_Print).toCombined()},
    {"NumLockInTheClearPlace",
     {vk::KeypadClear, kCtrl},
     (Qt::ControlModifier | Qt::Key_NumLock).toCombined()},
    // The ISO keyboard's extra key shows "<" on the US layout, ">" with Shift.
    {"IsoKey", {vk::IsoSection, kAlt}, (Qt::AltModifier | Qt::Key_Less).toCombined()},
    {"ShiftedIsoKey",
     {vk::IsoSection, kAlt | kShift},
     (Qt::AltModifier | Qt::Key_Greater).toCombined()},
    {"UnknownCode", {0x7F, kCtrl}, std::nullopt},
};

// The row's name becomes part of the test's name, so it must be unique in kRows and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, QtKeyCombination, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
