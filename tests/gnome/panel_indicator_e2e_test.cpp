// The program's menu in GNOME Shell's top bar, drawn by its extension, against a real headless
// GNOME Shell: rows chosen there call the running program over its bus name, and the indicator
// gives way to the program's own tray icon where a tray host runs.
#include <gtest/gtest.h>

#include "platform/gnome/extension_names.h"
#include "tests/gnome/bus_name_holder.h"
#include "tests/gnome/headless_shell.h"

namespace {

using gnome_test::BusNameHolder;
using gnome_test::HeadlessShell;
using gnome_test::ProgramStandIn;
using Indicator = gnome_test::ShellProbe::Indicator;

const QString kTrayHost = QStringLiteral("org.kde.StatusNotifierWatcher");

class GnomePanelIndicator : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(shell.failure(), ""); }

  bool indicatorBecomes(bool present, bool shown) {
    return shell.probe().waitUntil([&] {
      const Indicator indicator = shell.probe().programIndicator();
      return indicator.present == present && indicator.shown == shown;
    });
  }

  bool callsBecome(const ProgramStandIn& program, const std::vector<std::string>& calls) {
    return shell.probe().waitUntil([&] { return program.calls() == calls; });
  }

  HeadlessShell shell;
};

TEST_F(GnomePanelIndicator, ShowsTheMenuWhileTheProgramRunsAndEachRowCallsIt) {
  EXPECT_TRUE(indicatorBecomes(true, false)) << "shown with no program to call";

  ProgramStandIn program(shell.busAddress());
  ASSERT_TRUE(program.owned());
  ASSERT_TRUE(indicatorBecomes(true, true));
  EXPECT_EQ(shell.probe().programIndicator().rows,
            (std::vector<std::string>{"Check for Updates...", "", "Preferences...", "",
                                      "Quit Pendulumware"}));

  ASSERT_TRUE(shell.probe().chooseProgramIndicatorRow("Check for Updates..."));
  EXPECT_TRUE(callsBecome(program, {"CheckForUpdates"}));
  ASSERT_TRUE(shell.probe().chooseProgramIndicatorRow("Preferences..."));
  EXPECT_TRUE(callsBecome(program, {"CheckForUpdates", "ShowPreferences"}));
  ASSERT_TRUE(shell.probe().chooseProgramIndicatorRow("Quit Pendulumware"));
  EXPECT_TRUE(callsBecome(program, {"CheckForUpdates", "ShowPreferences", "Quit"}));

  // The program has quit: nothing is left to call.
  program.quit();
  EXPECT_TRUE(indicatorBecomes(true, false));
  EXPECT_FALSE(shell.probe().chooseProgramIndicatorRow("Preferences..."));
}

TEST_F(GnomePanelIndicator, GivesWayToTheTrayIconWhileATrayHostRuns) {
  ProgramStandIn program(shell.busAddress());
  ASSERT_TRUE(program.owned());
  ASSERT_TRUE(indicatorBecomes(true, true));

  {
    BusNameHolder trayHost(shell.busAddress(), kTrayHost);
    ASSERT_TRUE(trayHost.owned());
    EXPECT_TRUE(indicatorBecomes(true, false));
    EXPECT_FALSE(shell.probe().chooseProgramIndicatorRow("Preferences..."));
  }
  // The tray host quit: the indicator is the menu again.
  EXPECT_TRUE(indicatorBecomes(true, true));
  ASSERT_TRUE(shell.probe().chooseProgramIndicatorRow("Preferences..."));
  EXPECT_TRUE(callsBecome(program, {"ShowPreferences"}));
}

TEST_F(GnomePanelIndicator, GoesWithTheExtensionAndComesBackWithIt) {
  // A tray host that was there first keeps the indicator hidden from the start.
  BusNameHolder trayHost(shell.busAddress(), kTrayHost);
  ProgramStandIn program(shell.busAddress());
  ASSERT_TRUE(trayHost.owned() && program.owned());
  const QString uuid = QString::fromLatin1(gnome::kExtensionUuid);

  ASSERT_TRUE(shell.probe().disableExtension(uuid));
  EXPECT_TRUE(indicatorBecomes(false, false));
  ASSERT_TRUE(shell.probe().enableExtension(uuid));
  EXPECT_TRUE(indicatorBecomes(true, false));
  trayHost.release();
  EXPECT_TRUE(indicatorBecomes(true, true));
}

}  // namespace
