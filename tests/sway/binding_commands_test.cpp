// The commands of the program's sway bindings, and reading a press back from a binding event's
// command. That sway takes the commands, and gives them back so, is shown against a real sway in
// window_system_e2e_test.cpp.

#include "platform/sway/binding_commands.h"

#include <gtest/gtest.h>

#include "platform/sway/config_bindings.h"

namespace {

const std::string kMarker = "pendulumware-0123456789abcdef-";

TEST(SwayBindingCommands, BindEachLayoutGroupAndUnbindThoseOnly) {
  EXPECT_EQ(sway::bindCommands("Ctrl+w", kMarker, 3, platform::kNoWindow),
            "bindsym --no-repeat Group1+Ctrl+w nop pendulumware-0123456789abcdef-3; "
            "bindsym --no-repeat Group2+Ctrl+w nop pendulumware-0123456789abcdef-3; "
            "bindsym --no-repeat Group3+Ctrl+w nop pendulumware-0123456789abcdef-3; "
            "bindsym --no-repeat Group4+Ctrl+w nop pendulumware-0123456789abcdef-3");
  const std::string served = sway::bindCommands("Mod1+q", kMarker, 1, 42);
  EXPECT_TRUE(
      served.starts_with("bindsym --no-repeat Group1+Mod1+q \"[con_id=42] focus; nop "
                         "pendulumware-0123456789abcdef-1\"; bindsym --no-repeat "
                         "Group2+Mod1+q \""))
      << served;
  EXPECT_EQ(sway::unbindCommands("Ctrl+w"),
            "unbindsym --no-repeat Group1+Ctrl+w; unbindsym --no-repeat Group2+Ctrl+w; "
            "unbindsym --no-repeat Group3+Ctrl+w; unbindsym --no-repeat Group4+Ctrl+w");
}

TEST(SwayBindingCommands, AMarkerIsNewForEachWindowSystem) {
  const std::string one = sway::newMarkerPrefix(), two = sway::newMarkerPrefix();
  EXPECT_NE(one, two);
  EXPECT_EQ(one.size(), kMarker.size());
}

struct Row {
  const char* name;
  const char* command;
  std::optional<sway::BindingPress> press;
  friend void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }
};

class SwayBindingPress : public ::testing::TestWithParam<Row> {};

TEST_P(SwayBindingPress, IsReadFromTheCommandSwayRan) {
  EXPECT_EQ(sway::bindingPressOf(GetParam().command, kMarker), GetParam().press);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SwayBindingPress,
    ::testing::Values(
        Row{"ThroughTheProgram", "nop pendulumware-0123456789abcdef-7",
            sway::BindingPress{7, platform::kNoWindow}},
        Row{"Served", "[con_id=42] focus; nop pendulumware-0123456789abcdef-7",
            sway::BindingPress{7, 42}},
        Row{"AnotherCopys", "nop pendulumware-fedcba9876543210-7", std::nullopt},
        Row{"TheUsersOwn", "nop mine", std::nullopt},
        Row{"NoNumber", "nop pendulumware-0123456789abcdef-", std::nullopt},
        Row{"MoreAfterTheNumber", "nop pendulumware-0123456789abcdef-7; exec x", std::nullopt},
        Row{"AnotherCommandBefore", "exec x; nop pendulumware-0123456789abcdef-7", std::nullopt},
        Row{"NoWindow", "[con_id=0] focus; nop pendulumware-0123456789abcdef-7", std::nullopt},
        Row{"ABadWindow", "[con_id=4x] focus; nop pendulumware-0123456789abcdef-7", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwayConfiguredRefusal, NamesTheBindingOnOneLineCutShort) {
  EXPECT_EQ(sway::configuredRefusal({"default", false, "ctrl+w", "nop mine"}),
            "sway's configuration binds it (ctrl+w nop mine)");
  EXPECT_EQ(sway::configuredRefusal({"default", false, "ctrl+w", "exec a\x1b[2Jb\x7f"}),
            "sway's configuration binds it (ctrl+w exec a?[2Jb?)");
  // 48 bytes at most, never half a character: "é" is two.
  const std::string refusal = sway::configuredRefusal(
      {"default", false, "ctrl+w", "exec notify-send " + std::string(23, 'x') + "\xc3\xa9yy"});
  EXPECT_EQ(refusal, "sway's configuration binds it (ctrl+w exec notify-send " +
                         std::string(23, 'x') + "...)");
}

}  // namespace
