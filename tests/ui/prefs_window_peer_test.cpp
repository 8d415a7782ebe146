// The preferences window as the program builds it, shown by the peers: every control at its
// place, and the window's life through its buttons.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "prefs/prefs_window_controller.h"
#include "tests/ui/ui_test_support.h"

namespace {

using namespace ui_test;

const QString kTitle = "Pendulumware Preferences";
const QString kExplanationStart = "Click the field and press your shortcut.";

// The controller returns nothing here, so the window is looked up by its title after events have
// settled. The result can be null, and callers check it before use.
QWidget* openPreferences() {
  PrefsWindowController::show();
  settle();
  return topLevelTitled(kTitle);
}

// Matches on the accessible name because the visible text is broken into lines, so a search for
// the whole sentence in the text could miss it. Gives nullptr when no label matches.
QLabel* explanation(QWidget& window) {
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->accessibleName().startsWith(kExplanationStart))
      return label;
  }
  return nullptr;
}

// Hidden windows with the same title are left out; each match adds a bool, that is 0 or 1.
int visibleWindowsTitled(const QString& title) {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    count += widget->isVisible() && widget->windowTitle() == title;
  return count;
}

TEST(PreferencesPeers, EveryControlSitsAtItsFrameFlippedToTopLeft) {
  QWidget* window = openPreferences();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(400, 180));
  auto* caption = childWithText<QLabel>(*window, "Toggle Shortcut:");
  auto* text = explanation(*window);
  auto* checkbox = childWithText<QCheckBox>(*window, "Start Pendulumware at login");
  auto* done = childWithText<QPushButton>(*window, "Done");
  ASSERT_TRUE(caption && text && checkbox && done);
  struct Row {
    QWidget* widget;
    QRect rect;
  };
  const Row rows[] = {
      {caption, {24, 34, 130, 22}},
      {text, {24, 64, 360, 36}},
      {checkbox, {24, 110, 300, 22}},
      {done, {300, 140, 80, 28}},
  };
  // Mapping the widget's own origin to the window gives window coordinates even when the widget
  // sits inside another one, where its pos() would be relative to that parent.
  for (const Row& row : rows)
    EXPECT_EQ(QRect(row.widget->mapTo(window, QPoint()), row.widget->size()), row.rect);
  // The recorder: the widget under its middle covers its frame (160, 120, 200, 30); its box and
  // label let clicks through to it.
  QWidget* recorder = window->childAt(QPoint(260, 45));
  ASSERT_NE(recorder, nullptr);
  // The model counts y from the bottom: in a window 180 high, 180 - 120 - 30 = 30. The probed
  // point (260, 45) is the middle of that rectangle.
  EXPECT_EQ(QRect(recorder->mapTo(window, QPoint()), recorder->size()), QRect(160, 30, 200, 30));
  EXPECT_EQ(QFontInfo(text->font()).pixelSize(), 11);
  EXPECT_EQ(text->text().split('\n').size(), 2);
}

TEST(PreferencesPeers, OpeningTwiceShowsOneWindow) {
  QWidget* first = openPreferences();
  QWidget* second = openPreferences();
  EXPECT_EQ(first, second);
  EXPECT_EQ(visibleWindowsTitled(kTitle), 1);
}

TEST(PreferencesPeers, DoneClosesTheWindowAndTheNextOpeningBuildsANewOne) {
  // QPointer turns null when the widget is destroyed, so the test can tell a deleted window from
  // one that is merely hidden.
  QPointer<QWidget> first = openPreferences();
  ASSERT_TRUE(first);
  auto* done = childWithText<QPushButton>(*first, "Done");
  ASSERT_NE(done, nullptr);
  // The click releases the controller, its window and this very button's view.
  QTest::mouseClick(done, Qt::LeftButton);
  settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(visibleWindowsTitled(kTitle), 0);
  // The two addresses are not compared, because a new window may be allocated where the old one
  // was.
  QWidget* again = openPreferences();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isVisible());
}

TEST(PreferencesPeers, TheCloseButtonClosesLikeDone) {
  QPointer<QWidget> window = openPreferences();
  ASSERT_TRUE(window);
  QCloseEvent close;
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
  QApplication::sendEvent(window, &close);
  settle();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(visibleWindowsTitled(kTitle), 0);
}

TEST(PreferencesPeers, ReturnClosesTheWindowOnlyWhenNotRecording) {
  QPointer<QWidget> window = openPreferences();
  ASSERT_TRUE(window);
  // This point lies 5 pixels inside the recorder's top left corner at (160, 30).
  QWidget* recorder = window->childAt(QPoint(165, 35));
  QTest::mouseClick(recorder, Qt::LeftButton);
  // While recording, Return is taken as a shortcut attempt without a modifier: it brings up the
  // hint and leaves the window open.
  pressKey(*window, Qt::Key_Return, Qt::NoModifier, kXReturn);
  settle();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_NE(childWithText<QLabel>(*window, "Need Cmd, Ctrl, or Opt"), nullptr);
  // Escape must come first: it ends the recording, so that the Return after it reaches the window
  // and closes it.
  pressKey(*window, Qt::Key_Escape, Qt::NoModifier, kXEscape);
  pressKey(*window, Qt::Key_Return, Qt::NoModifier, kXReturn);
  settle();
  EXPECT_TRUE(window.isNull());
}

}  // namespace
