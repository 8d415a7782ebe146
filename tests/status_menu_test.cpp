// The status-bar item and its menu in the running program, and a whole road through them.
#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "platform/carbon_events.h"
#include "platform/image.h"
#include "platform/menu.h"
#include "platform/status_bar.h"
#include "platform/virtual_key_codes.h"
#include "tests/program_on_desktop.h"

namespace {

class StatusMenu : public ProgramOnDesktop {
 protected:
  NSStatusItem& item() const { return *desktop.statusItems().at(0); }
  const std::vector<std::shared_ptr<NSMenuItem>>& rows() const {
    return item().menu()->itemArray();
  }
  // Queues the choice of a row; it runs when the loop gets to it.
  void queueChoice(const std::string& title) {
    desktop.clickStatusItem();
    desktop.chooseMenuRow(title);
  }
};

struct MenuRow {
  bool separator;
  const char* title;
  const char* action;
  const char* keyEquivalent;
  bool enabled;
  bool targetsTheDelegate;
};

TEST_F(StatusMenu, ShowsTheIconAndTheRowsInOrder) {
  start();
  ASSERT_EQ(desktop.statusItems().size(), 1u);
  EXPECT_EQ(delegate->statusItem.get(), &item());
  EXPECT_EQ(item().length(), NSSquareStatusItemLength);
  ASSERT_TRUE(item().button());
  const auto& image = item().button()->image();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->symbolName(), "arrow.left.arrow.right");
  EXPECT_EQ(image->accessibilityDescription(), "Pendulumware");
  EXPECT_EQ(item().button()->title(), "");

  const MenuRow expected[] = {
      {false, "Pendulumware v1.1", "", "", false, false},
      {true, "", "", "", false, false},
      {false, "Check for Updates...", "checkForUpdates", "", true, true},
      {true, "", "", "", false, false},
      {false, "Preferences...", "openPrefs", ",", true, true},
      {true, "", "", "", false, false},
      {false, "Quit Pendulumware", "quitApp", "q", true, true},
  };
  ASSERT_EQ(rows().size(), std::size(expected));
  for (size_t i = 0; i < rows().size(); ++i) {
    const NSMenuItem& row = *rows()[i];
    const MenuRow& want = expected[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(row.isSeparatorItem(), want.separator);
    EXPECT_EQ(row.title(), want.title);
    EXPECT_EQ(row.action(), want.action);
    EXPECT_EQ(row.keyEquivalent(), want.keyEquivalent);
    EXPECT_EQ(row.keyEquivalentModifierMask(), NSEventModifierFlagCommand);
    EXPECT_EQ(row.isEnabled(), want.enabled);
    EXPECT_EQ(row.target().lock().get() == static_cast<SelectorTarget*>(delegate.get()),
              want.targetsTheDelegate);
  }
}

TEST_F(StatusMenu, WithoutTheSymbolTheIconHasNoImage) {
  desktop.removeSymbolImage("arrow.left.arrow.right");
  start();
  ASSERT_TRUE(item().button());
  EXPECT_FALSE(item().button()->image());
  EXPECT_EQ(rows().size(), 7u);
}

TEST_F(StatusMenu, WithoutAButtonTheItemStillHasItsMenu) {
  desktop.setStatusBarProvidesButtons(false);
  start();
  EXPECT_FALSE(item().button());
  EXPECT_EQ(rows().size(), 7u);
}

TEST_F(StatusMenu, TheVersionRowAndTheSeparatorsDoNothing) {
  start();
  for (size_t row : {0u, 1u, 3u, 5u}) {
    desktop.clickStatusItem();
    desktop.chooseMenuRow(row);
    desktop.pump();
  }
  EXPECT_TRUE(desktop.programWindows().empty());
  EXPECT_EQ(desktop.updaters()[0]->userInitiatedChecks, 0);
  EXPECT_FALSE(desktop.terminated());
  EXPECT_FALSE(desktop.openMenu()) << "choosing closes the menu";
}

TEST_F(StatusMenu, CheckForUpdatesLeavesTheDialogueToTheComponent) {
  start();
  choose("Check for Updates...");
  EXPECT_EQ(desktop.updaters().size(), 1u);
  EXPECT_EQ(desktop.updaters()[0]->userInitiatedChecks, 1);
  EXPECT_TRUE(desktop.programWindows().empty());
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

TEST_F(StatusMenu, QuitEndsTheEventLoopAtOnce) {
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
  click(recorder());
  queueChoice("Quit Pendulumware");
  bool deliveredAfterwards = false;
  desktop.post([&] { deliveredAfterwards = true; });
  NSApp().run();
  EXPECT_TRUE(desktop.terminated());
  EXPECT_FALSE(deliveredAfterwards);
  ASSERT_TRUE(prefsWindow()) << "nothing is closed on the way out";
  EXPECT_TRUE(recorder().isRecording);
  EXPECT_FALSE(desktop.storedValue("hotKeyCode")) << "nothing is saved on the way out";
}

TEST_F(StatusMenu, KeyEquivalentsChooseRowsWhileTheMenuIsOpen) {
  start();
  desktop.clickStatusItem();
  press(vk::Comma, 0);
  EXPECT_FALSE(prefsWindow()) << "the rows answer to Command";
  press(vk::Comma, cmdKey);
  EXPECT_TRUE(prefsWindow());
  desktop.clickStatusItem();
  press(vk::Escape, 0);
  EXPECT_FALSE(desktop.openMenu());
  press(vk::Q, cmdKey);
  EXPECT_FALSE(desktop.terminated()) << "with the menu closed, Command+Q is the window's";
  desktop.clickStatusItem();
  press(vk::Q, cmdKey);
  EXPECT_TRUE(desktop.terminated());
}

TEST_F(StatusMenu, ANewShortcutRecordedThroughTheMenuSwitchesWindows) {
  start();
  visitBetaThenAlpha();
  openPrefs();
  click(recorder());
  desktop.pressKey(vk::J, cmdKey | optionKey);
  desktop.pump();
  click(done());
  ASSERT_FALSE(prefsWindow());
  visitBetaThenAlpha();
  const size_t raisedBefore = desktop.raisedWindows().size();

  press(vk::W, controlKey);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha) << "the old shortcut does nothing";
  EXPECT_EQ(desktop.raisedWindows().size(), raisedBefore);

  press(vk::J, cmdKey | optionKey);
  EXPECT_EQ(desktop.frontmostApplication(), kBeta);
  EXPECT_EQ(desktop.raisedWindows().back(), betaWindow);
  press(vk::J, cmdKey | optionKey);
  EXPECT_EQ(desktop.frontmostApplication(), kAlpha);
  EXPECT_EQ(desktop.raisedWindows().back(), alphaWindow);
  EXPECT_TRUE(desktop.shownAlerts().empty());
}

}  // namespace
