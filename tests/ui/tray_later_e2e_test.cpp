// The program started before any tray host: it runs, says that its icon waits for a tray, and
// the icon appears once a tray starts.

#include <gtest/gtest.h>

#include "tests/ui/tray_desktop.h"

namespace {

TEST(TrayLater, TheProgramRunsWithoutATrayAndItsIconAppearsWhenOneStarts) {
  ui_e2e::TrayDesktop tray;
  ASSERT_EQ(tray.startWithoutTray(), "");
  ASSERT_TRUE(tray.startProgramWithoutWaiting());
  // It holds its shortcut, the last step of its launch, with no tray to show its icon.
  ASSERT_TRUE(e2e::waitUntil(
      [&] { return tray.probe().keyGrabbedElsewhere(25, XCB_MOD_MASK_CONTROL); }, e2e::kDeadline));
  EXPECT_TRUE(tray.program().running());
  EXPECT_FALSE(tray.trayIcon());
  // It says so once, and that the icon comes with the tray.
  const std::string said = tray.program().readAllErrors();
  const std::string line = "no system tray is running yet; the icon appears when one starts\n";
  const size_t first = said.find(line);
  EXPECT_NE(first, std::string::npos) << said;
  EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
  ASSERT_EQ(tray.startTray(), "");
  EXPECT_TRUE(e2e::waitUntil([&] { return tray.trayIcon().has_value(); }, e2e::kDeadline));
}

}  // namespace
