// The tests' tray host against Qt's own tray icon on KWin: the item registers with it, and its
// menu's rows can be read and chosen over the bus as a panel would.

#include "tests/kde/kde_fixture.h"
#include "tests/support/tray_host.h"

namespace kde_test {
namespace {

TEST_F(KdeDesktop, QtsTrayIconRegistersWithTheHostAndItsRowsCanBeChosen) {
  test_support::TrayHost host;
  ASSERT_EQ(host.start(), "");
  TestWindows* tray = session_.startWindows({"--tray"});
  ASSERT_TRUE(tray);
  ASSERT_TRUE(waitUntil([&] { return !host.items().empty(); }));

  const auto rows = host.menuRows();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3U);
  EXPECT_EQ(rows->at(0).label, "First Row");
  EXPECT_EQ(rows->at(1).label, "Second Row");
  EXPECT_EQ(rows->at(2).label, "Last Row");
  EXPECT_FALSE(rows->at(2).enabled);

  ASSERT_TRUE(host.choose("Second", test_support::TrayHost::Match::Start));
  EXPECT_TRUE(tray->waitForLine("chosen Second Row"));
  EXPECT_FALSE(host.choose("No Such Row", test_support::TrayHost::Match::Start));
}

}  // namespace
}  // namespace kde_test
