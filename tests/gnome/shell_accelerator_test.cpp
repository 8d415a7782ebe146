// The stored combination in GNOME Shell's accelerator syntax, from the fixed table.
#include <gtest/gtest.h>

#include "platform/gnome/shell_accelerator.h"
#include "platform/virtual_key_codes.h"

namespace {

using platform::kCommandKey;
using platform::kControlKey;
using platform::kOptionKey;
using platform::kShiftKey;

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
    ::testing::Values(
        Row{"ControlW", {vk::W, kControlKey}, "<Control>0x19"},
        Row{"EveryModifier",
            {vk::F1, kControlKey | kOptionKey | kCommandKey | kShiftKey},
            "<Control><Alt><Super><Shift>0x43"},
        Row{"SuperReturn", {vk::Return, kCommandKey}, "<Super>0x24"},
        Row{"AltGrave", {vk::Grave, kOptionKey}, "<Alt>0x31"},
        Row{"KeypadEnter", {vk::KeypadEnter, kControlKey}, "<Control>0x68"},
        Row{"F20", {vk::F20, kControlKey}, "<Control>0xc6"},
        Row{"UpArrow", {vk::UpArrow, kControlKey | kShiftKey}, "<Control><Shift>0x6f"},
        // A PC keyboard's keys where a Mac keyboard has F13 to F15, and its Menu key.
        Row{"Print", {vk::F13, kControlKey}, "<Control>0x6b"},
        Row{"ScrollLock", {vk::F14, kControlKey}, "<Control>0x4e"},
        Row{"Pause", {vk::F15, kControlKey}, "<Control>0x7f"},
        Row{"Menu", {vk::Menu, kOptionKey}, "<Alt>0x87"},
        Row{"ModifierKeyItself", {vk::Control, kOptionKey}, std::nullopt},
        Row{"RightCommandItself", {vk::RightCommand, kControlKey}, std::nullopt},
        Row{"FunctionKeyItself", {vk::Function, kControlKey}, std::nullopt},
        Row{"NoSuchKey", {0x7F, kControlKey}, std::nullopt},
        Row{"FarOutOfRange", {0x10000, kControlKey}, std::nullopt}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(ShellAcceleratorModifiers, ACombinationNeedsControlAltOrSuper) {
  EXPECT_TRUE(gnome::hasCommandModifier({vk::W, kControlKey}));
  EXPECT_TRUE(gnome::hasCommandModifier({vk::W, kOptionKey}));
  EXPECT_TRUE(gnome::hasCommandModifier({vk::W, kCommandKey | kShiftKey}));
  EXPECT_FALSE(gnome::hasCommandModifier({vk::W, 0}));
  EXPECT_FALSE(gnome::hasCommandModifier({vk::W, kShiftKey}));
  // Bits that are no modifier of ours do not count.
  EXPECT_FALSE(gnome::hasCommandModifier({vk::W, 0x400 | 0x80}));
}

}  // namespace
