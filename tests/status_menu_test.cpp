// The tray icon and its menu in the running program, and a whole road through them.
#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "platform/virtual_key_codes.h"
#include "tests/program_on_desktop.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kSuper;

class StatusMenu : public ProgramOnDesktop {
 protected:
  const sim::TrayIcon& item() const { return *desktop.trayIcons().at(0); }
  const std::vector<platform::MenuRow>& rows() const { return item().menu.rows; }
  // Queues the choice of a row; it runs when the loop gets to it.
  void queueChoice(const std::string& title) {
    desktop.clickTrayIcon();
    desktop.chooseMenuRow(title);
  }
};

struct ExpectedRow {
  bool separator;
  const char* title;
  const char* menuKey;
  bool enabled;
  bool acts;
};

TEST_F(StatusMenu, ShowsTheIconAndTheRowsInOrder) {
  start();
  ASSERT_EQ(desktop.trayIcons().size(), 1u);
  EXPECT_TRUE(delegate->statusItem);
  EXPECT_EQ(item().menu.iconName, "arrow.left.arrow.right");
  EXPECT_EQ(item().shownIcon, "arrow.left.arrow.right");
  EXPECT_EQ(item().menu.accessibleName, "Pendulumware");

  const ExpectedRow expected[] = {
      {false, "Pendulumware v1.1", "", false, false},  {true, "", "", false, false},
      {false, "Check for Updates...", "", true, true}, {true, "", "", false, false},
      {false, "Preferences...", ",", true, true},      {true, "", "", false, false},
      {false, "Quit Pendulumware", "q", true, true},
  };
  ASSERT_EQ(rows().size(), std::size(expected));
  for (size_t i = 0; i < rows().size(); ++i) {
    const platform::MenuRow& row = rows()[i];
    const ExpectedRow& want = expected[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(row.kind == platform::MenuRow::Kind::Separator, want.separator);
    EXPECT_EQ(row.title, want.title);
    EXPECT_EQ(row.menuKey, want.menuKey);
    EXPECT_EQ(row.enabled, want.enabled);
    EXPECT_EQ(static_cast<bool>(row.action), want.acts);
  }
}

TEST_F(StatusMenu, WithoutTheSymbolTheIconShowsNone) {
  desktop.removeIcon("arrow.left.arrow.right");
  start();
  ASSERT_EQ(desktop.trayIcons().size(), 1u);
  EXPECT_EQ(item().shownIcon, "");
  EXPECT_EQ(rows().size(), 7u);
}

TEST_F(StatusMenu, TheVersionRowAndTheSeparatorsDoNothing) {
  start();
  for (size_t row : {0u, 1u, 3u, 5u}) {
    desktop.clickTrayIcon();
    desktop.chooseMenuRow(row);
    desktop.pump();
  }
  EXPECT_FALSE(prefsWindow());
  EXPECT_EQ(desktop.updaters()[0]->userInitiatedChecks, 0);
  EXPECT_FALSE(desktop.terminated());
  EXPECT_FALSE(desktop.menuOpen()) << "choosing closes the menu";
}

TEST_F(StatusMenu, CheckForUpdatesLeavesTheDialogueToTheComponent) {
  start();
  choose("Check for Updates...");
  EXPECT_EQ(desktop.updaters().size(), 1u);
  // One check on the updater that already existed: the menu neither creates a second one nor shows
  // a window or alert of its own.
  EXPECT_EQ(desktop.updaters()[0]->userInitiatedChecks, 1);
  EXPECT_FALSE(prefsWindow());
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

TEST_F(StatusMenu, QuitEndsTheEventLoopAtOnce) {
  // The choice is queued before the program starts, so it is waiting when start() runs the loop.
  // The task posted behind it would run next if quitting merely set a flag for later.
  queueChoice("Quit Pendulumware");
  bool deliveredAfterwards = false;
  desktop.post([&] { deliveredAfterwards = true; });
  start();
  EXPECT_TRUE(desktop.terminated());
  EXPECT_FALSE(deliveredAfterwards);
}

TEST_F(StatusMenu, QuitEndsTheEventLoopWhileThePreferencesAreOpen) {
  start();
  openPrefs();
  // Recording is the state in which an exit could most easily save or close something, so the test
  // quits from there.
  clickRecorder();
  queueChoice("Quit Pendulumware");
  bool deliveredAfterwards = false;
  desktop.post([&] { deliveredAfterwards = true; });
  desktop.pump();
  EXPECT_TRUE(desktop.terminated());
  EXPECT_FALSE(deliveredAfterwards);
  ASSERT_TRUE(prefsWindow()) << "nothing is closed on the way out";
  EXPECT_TRUE(recorder().recording);
  EXPECT_FALSE(desktop.storedInteger("hotKeyCode")) << "nothing is saved on the way out";
}

TEST_F(StatusMenu, KeyEquivalentsChooseRowsWhileTheMenuIsOpen) {
  start();
  desktop.clickTrayIcon();
  press(vk::Comma, {});
  EXPECT_FALSE(prefsWindow()) << "the rows answer to Command";
  press(vk::Comma, kSuper);
  EXPECT_TRUE(prefsWindow());
  desktop.clickTrayIcon();
  press(vk::Escape, {});
  EXPECT_FALSE(desktop.menuOpen());
  press(vk::Q, kSuper);
  EXPECT_FALSE(desktop.terminated()) << "with the menu closed, Command+Q is the window's";
  desktop.clickTrayIcon();
  press(vk::Q, kSuper);
  EXPECT_TRUE(desktop.terminated());
}

TEST_F(StatusMenu, ANewShortcutRecordedThroughTheMenuSwitchesWindows) {
  start();
  visitBetaThenAlpha();
  openPrefs();
  clickRecorder();
  press(vk::J, kSuper | kAlt);
  clickDone();
  ASSERT_FALSE(prefsWindow());
  visitBetaThenAlpha();
  const size_t raisedBefore = desktop.raisedWindows().size();

  press(vk::W, kCtrl);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha) << "the old shortcut does nothing";
  EXPECT_EQ(desktop.raisedWindows().size(), raisedBefore);

  press(vk::J, kSuper | kAlt);
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(desktop.raisedWindows().back(), betaWindow);
  press(vk::J, kSuper | kAlt);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_EQ(desktop.raisedWindows().back(), alphaWindow);
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

}  // namespace
