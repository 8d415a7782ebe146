// What the GNOME desktop says when its Shell extension stops serving the program: the notice,
// its line on standard error, and the refusal of a request to switch.
#include <gtest/gtest.h>

#include "platform/gnome/extension_absence.h"
#include "platform/gnome/extension_names.h"

namespace {

using gnome::ExtensionStatus;

struct Row {
  const char* name;
  ExtensionStatus status;
  bool namesEnable;      // the command that turns the extension on
  bool namesExtensions;  // the command that switches the user's extensions on
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class GnomeExtensionAbsence : public ::testing::TestWithParam<Row> {};

TEST_P(GnomeExtensionAbsence, SaysWhatStoppedAndWhatTurnsItBackOn) {
  const Row& row = GetParam();
  const gnome::ExtensionState state{row.status, {}};
  const platform::AlertContent notice = gnome::extensionGoneNotice(state);
  const std::string line = gnome::extensionGoneLine(state);
  const std::optional<std::string> refusal = gnome::switchingUnavailable(state);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(notice.headline, "Pendulumware's GNOME Shell Extension Is Off");
  EXPECT_EQ(notice.buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(has(notice.body, "the shortcut does nothing")) << notice.body;
  for (const std::string& text : {notice.body, line, *refusal}) {
    EXPECT_EQ(has(text, gnome::kEnableCommand), row.namesEnable) << text;
    EXPECT_EQ(has(text, gnome::kUserExtensionsOnCommand), row.namesExtensions) << text;
    EXPECT_FALSE(has(text, "relaunch")) << text;
  }
  for (const std::string& text : {line, *refusal})
    EXPECT_FALSE(has(text, "\n")) << text;
  EXPECT_EQ(line.rfind("pendulumware: the shortcut and switching stopped working: ", 0), 0u);
  EXPECT_EQ(refusal->rfind("Pendulumware cannot switch windows: ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    States, GnomeExtensionAbsence,
    ::testing::Values(Row{"Disabled", ExtensionStatus::Disabled, true, false},
                      Row{"ExtensionsOff", ExtensionStatus::ExtensionsOff, true, true},
                      Row{"NotInstalled", ExtensionStatus::NotInstalled, true, false},
                      Row{"Failed", ExtensionStatus::Failed, true, false},
                      Row{"OutOfDate", ExtensionStatus::OutOfDate, false, false},
                      Row{"NotAnswering", ExtensionStatus::NotAnswering, false, false},
                      Row{"NoShell", ExtensionStatus::NoShell, false, false}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(GnomeExtensionAbsenceWhileServed, RefusesNothing) {
  EXPECT_EQ(gnome::switchingUnavailable({ExtensionStatus::Answering, {}}), std::nullopt);
}

}  // namespace
