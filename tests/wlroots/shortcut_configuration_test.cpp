// The configuration line for the compositor's own shortcut: what it says for each kind of
// combination. shortcut_on_sway_test.cpp has sway read it.

#include "platform/wlroots/shortcut_configuration.h"

#include <gtest/gtest.h>

#include "platform/virtual_key_codes.h"

namespace {

using platform::kCommandKey;
using platform::kControlKey;
using platform::kOptionKey;
using platform::kShiftKey;
using wlroots::shortcutConfigurationLine;

struct LineCase {
  const char* name;
  platform::KeyCombination combination;
  const char* line;
};

const LineCase kLineCases[] = {
    {"ControlW", {vk::W, kControlKey}, "bindsym --no-repeat Ctrl+w exec pendulumware --toggle"},
    {"EveryModifier",
     {vk::F5, kCommandKey | kShiftKey | kOptionKey | kControlKey},
     "bindsym --no-repeat Ctrl+Alt+Shift+Mod4+F5 exec pendulumware --toggle"},
    {"SuperDigit",
     {vk::Digit1, kCommandKey},
     "bindsym --no-repeat Mod4+1 exec pendulumware --toggle"},
    {"AltPunctuation",
     {vk::Grave, kOptionKey},
     "bindsym --no-repeat Alt+grave exec pendulumware --toggle"},
    {"ShiftedKeypad",
     {vk::KeypadEnter, kControlKey | kShiftKey},
     "bindsym --no-repeat Ctrl+Shift+KP_Enter exec pendulumware --toggle"},
    // A typing key is never bound: a shortcut needs Ctrl, Alt or Super.
    {"NoModifier", {vk::W, 0}, ""},
    {"ShiftOnly", {vk::W, kShiftKey}, ""},
    // Nothing for a modifier key itself, a code the program does not know, or unknown bits.
    {"ModifierKey", {vk::Shift, kControlKey}, ""},
    {"UnknownCode", {0x34, kControlKey}, ""},
    {"UnknownModifierBit", {vk::W, kControlKey | 0x1}, ""},
};

void PrintTo(const LineCase& lineCase, std::ostream* out) {
  *out << lineCase.name;
}

class WlrootsShortcutLine : public testing::TestWithParam<LineCase> {};

TEST_P(WlrootsShortcutLine, IsSwaysBindingOfTheToggle) {
  EXPECT_EQ(shortcutConfigurationLine(GetParam().combination), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, WlrootsShortcutLine, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
