// The program started before any tray host: it runs, and its icon appears once a tray starts.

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
  ASSERT_EQ(tray.startTray(), "");
  EXPECT_TRUE(e2e::waitUntil([&] { return tray.trayIcon().has_value(); }, e2e::kDeadline));
}

}  // namespace
