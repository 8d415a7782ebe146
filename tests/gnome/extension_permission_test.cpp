// What the launch alert tells on GNOME for each way the Shell can have the program's extension,
// and whether it offers the Extensions app.
#include <gtest/gtest.h>

#include "platform/gnome/extension_names.h"
#include "platform/gnome/extension_permission.h"

namespace {

using gnome::ExtensionStatus;

const std::string kEnable = std::string("gnome-extensions enable ") + gnome::kExtensionUuid;

struct Row {
  const char* name;
  ExtensionStatus status;
  bool extensionsApp;  // installed
  bool offersTheApp;
  const char* says;   // in the informative text
  bool namesCommand;  // the command that turns the extension on
  // Says that the running copy starts switching once the user has done what it says.
  bool carriesOn = false;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class GnomePermissionExplanation : public ::testing::TestWithParam<Row> {};

TEST_P(GnomePermissionExplanation, SaysWhatIsWrongAndOffersWhatHelps) {
  const Row& row = GetParam();
  const platform::WindowAccessHelp why =
      gnome::windowAccessHelp({row.status, {}}, row.extensionsApp);
  EXPECT_EQ(why.headline, "GNOME Shell Extension Required");
  EXPECT_NE(why.body.find(row.says), std::string::npos) << why.body;
  EXPECT_EQ(why.body.find(kEnable) != std::string::npos, row.namesCommand) << why.body;
  EXPECT_EQ(why.laterButton, "Later");
  // The copy that shows the alert runs on: starting another would only find it running. Where
  // the Shell loads the extension at the next login, the copy ends with the session.
  EXPECT_EQ(why.body.find("relaunch"), std::string::npos) << why.body;
  EXPECT_EQ(why.body.find("starts switching as soon as") != std::string::npos, row.carriesOn)
      << why.body;
  if (row.offersTheApp) {
    EXPECT_EQ(why.openSettingsButton, "Open Extensions");
    EXPECT_EQ(why.settingsURL, gnome::kExtensionsAppAddress);
  } else {
    // Nothing to open: the first button only closes the alert.
    EXPECT_EQ(why.openSettingsButton, "OK");
    EXPECT_EQ(why.settingsURL, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, GnomePermissionExplanation,
    ::testing::Values(
        Row{"Disabled", ExtensionStatus::Disabled, true, true, "it is turned off", false, true},
        Row{"DisabledWithoutTheApp", ExtensionStatus::Disabled, false, false, "it is turned off",
            true, true},
        Row{"ExtensionsOff", ExtensionStatus::ExtensionsOff, true, true,
            "all extensions are switched off", false, true},
        Row{"ExtensionsOffWithoutTheApp", ExtensionStatus::ExtensionsOff, false, false,
            "disable-user-extensions false", true, true},
        // The app does not list an extension the Shell has not loaded: only the command helps.
        Row{"NotInstalled", ExtensionStatus::NotInstalled, true, false, "log out and log in again",
            true},
        Row{"OutOfDate", ExtensionStatus::OutOfDate, true, false, "made for another one", false},
        Row{"Failed", ExtensionStatus::Failed, true, false, "could not start it.", false},
        Row{"NotAnswering", ExtensionStatus::NotAnswering, true, false, "an older copy", false},
        Row{"NoShell", ExtensionStatus::NoShell, true, false, "GNOME Shell does not answer", false,
            true}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The Shell's error for a failed start, as much as an alert can hold.
TEST(GnomePermissionExplanationFailure, ShowsTheFirstLineOfTheShellsErrorShortened) {
  const auto text = [](const std::string& detail) {
    return gnome::windowAccessHelp({ExtensionStatus::Failed, detail}, true).body;
  };
  EXPECT_NE(text("Error: cannot start\nenable@extension.js:2").find("(Error: cannot start)."),
            std::string::npos);
  const std::string longError(500, 'x');
  const std::string shown = text(longError);
  EXPECT_EQ(shown.find(longError), std::string::npos);
  EXPECT_NE(shown.find(std::string(160, 'x') + "...)"), std::string::npos) << shown;
}

}  // namespace
