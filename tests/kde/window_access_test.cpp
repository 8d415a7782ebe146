// What the program says when KWin has not granted it the window list: at launch, and when a
// switch is asked for. Each gives the two entry lines for the program's own path.

#include <gtest/gtest.h>

#include <string>

#include "platform/kde/window_access.h"

namespace {

const std::string kProgram = "/opt/pendulumware/bin/pendulumware";
const std::string kEntryLines =
    "\n    Exec=/opt/pendulumware/bin/pendulumware"
    "\n    X-KDE-Wayland-Interfaces=org_kde_plasma_window_management\n";

TEST(WindowAccess, TheLaunchAlertGivesTheEntryLinesForTheProgramsPath) {
  const platform::WindowAccessHelp help = kde::windowAccessExplanation(kProgram);
  EXPECT_EQ(help.headline, "Window Access Required");
  EXPECT_NE(help.body.find(kEntryLines), std::string::npos) << help.body;
  EXPECT_EQ(help.settingsURL, "");
}

TEST(WindowAccess, ASwitchWithoutTheGrantSaysTheAccessIsMissing) {
  const platform::AlertContent alert = kde::missingAccessAlert(kProgram);
  EXPECT_EQ(alert.headline, "Window Access Missing");
  EXPECT_EQ(alert.body.rfind("Pendulumware cannot switch windows: KDE Plasma shows it no other "
                             "application's window",
                             0),
            0U)
      << alert.body;
  EXPECT_NE(alert.body.find(kEntryLines), std::string::npos) << alert.body;
  EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
}

TEST(WindowAccess, AProgramWhosePathIsUnknownIsNamedByItsName) {
  EXPECT_NE(kde::missingAccessAlert("").body.find("\n    Exec=pendulumware\n"), std::string::npos);
}

}  // namespace
