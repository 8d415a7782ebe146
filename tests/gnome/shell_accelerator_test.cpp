// The stored combination in GNOME Shell's accelerator syntax, from the fixed table.
#include <gtest/gtest.h>

#include "platform/gnome/shell_accelerator.h"
#include "platform/virtual_key_codes.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;

struct Row {
  const char* name;
  platform::KeyCombination combination;
  std::optional<std::string> accelerator;
};

// The row's name in the test's name and its messages.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class ShellAccelerator : public ::testing::TestWithParam<Row> {};

TEST_P(ShellAccelerator, NamesTheModifiersAndTheKeyByItsPosition) {
  EXPECT_EQ(gnome::shellAccelerator(GetParam().combination), GetParam().accelerator);
}

// The Shell's key codes are the kernel's plus 8: W is the kernel's 17, 0x19 for the Shell.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShellAccelerator,
    ::testing::Values(Row{"ControlW", {vk::W, kCtrl}, "<Control>0x19"},
                      Row{"EveryModifier",
                          {vk::F1, kCtrl | kAlt | kSuper | kShift},
                          "<Control><Alt><Super><Shift>0x43"},
                      Row{"SuperReturn", {vk::Return, kSuper}, "<Super>0x24"},
                      Row{"AltGrave", {vk::Grave, kAlt}, "<Alt>0x31"},
                      Row{"KeypadEnter", {vk::KeypadEnter, kCtrl}, "<Control>0x68"},
                      Row{"F20", {vk::F20, kCtrl}, "<Control>0xc6"},
                      Row{"UpArrow", {vk::UpArrow, kCtrl | kShift}, "<Control><Shift>0x6f"},
                      // A PC keyboard's keys where a Mac keyboard has F13 to F15, and its Menu key.
                      Row{"Print", {vk::F13, kCtrl}, "<Control>0x6b"},
                      Row{"ScrollLock", {vk::F14, kCtrl}, "<Control>0x4e"},
                      Row{"Pause", {vk::F15, kCtrl}, "<Control>0x7f"},
                      Row{"Menu", {vk::Menu, kAlt}, "<Alt>0x87"},
                      Row{"ModifierKeyItself", {vk::Control, kAlt}, std::nullopt},
                      Row{"RightCommandItself", {vk::RightCommand, kCtrl}, std::nullopt},
                      Row{"FunctionKeyItself", {vk::Function, kCtrl}, std::nullopt},
                      Row{"NoSuchKey", {0x7F, kCtrl}, std::nullopt},
                      Row{"FarOutOfRange", {0x10000, kCtrl}, std::nullopt}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(ShellAcceleratorModifiers, ACombinationNeedsControlAltOrSuper) {
  EXPECT_TRUE(gnome::hasCommandModifier({vk::W, kCtrl}));
  EXPECT_TRUE(gnome::hasCommandModifier({vk::W, kAlt}));
  EXPECT_TRUE(gnome::hasCommandModifier({vk::W, kSuper | kShift}));
  EXPECT_FALSE(gnome::hasCommandModifier({vk::W, {}}));
  EXPECT_FALSE(gnome::hasCommandModifier({vk::W, kShift}));
}

}  // namespace
