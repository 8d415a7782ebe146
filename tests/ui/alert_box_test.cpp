// Alerts as message boxes: a headline and a body as wide as their text needs, the buttons in
// order, and a window manager that finds a valid window, or none, behind each alert.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/qt/ui/alert_box.h"
#include "platform/qt/ui/interface_widgets.h"
#include "tests/support/alert_answer.h"
#include "tests/ui/ui_test_support.h"

namespace {

using qtkit::ui::makeAlertBox;

const platform::AlertContent kNoPreviousWindow{
    "Pendulumware", "No previous window tracked yet. Switch to another app first.", {}};

QLabel* labelNamed(QMessageBox& box, const char* name) {
  return box.findChild<QLabel*>(QString::fromLatin1(name));
}

// Whether the label shows each of its lines on one line of its own.
bool unwrapped(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  for (const QString& line : label.text().split('\n')) {
    if (metrics.horizontalAdvance(line) > label.contentsRect().width())
      return false;
  }
  return true;
}

// The update check's alerts are plain message boxes with an icon, their headline the text.
int updateAlertWidth() {
  QMessageBox box(QMessageBox::Information, "Pendulumware", "Pendulumware is up to date.",
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText("Version 1.1 is the newest version available.");
  box.show();
  return box.width();
}

// The alert shown, and once it shows `answer` acting on it; what it answers.
std::optional<size_t> runAnswering(const platform::AlertContent& alert,
                                   std::function<void(QMessageBox&)> answer) {
  QTimer::singleShot(0, [answer] {
    QMessageBox* shown = test_support::shownMessageBox();
    ASSERT_NE(shown, nullptr);
    answer(*shown);
  });
  return test_support::answerOfAlert(
      [&](std::function<void(size_t)> answered) { qtkit::ui::showAlertBox(alert, answered); });
}

TEST(AlertBox, TheHeadlineReadsAsOneAndTheAlertIsAsWideAsItsText) {
  qtkit::ui::AlertBox alert = makeAlertBox(kNoPreviousWindow);
  QMessageBox& box = *alert.box;
  box.show();
  EXPECT_EQ(box.windowTitle(), "Pendulumware");
  QLabel* headline = labelNamed(box, "qt_msgbox_label");
  QLabel* body = labelNamed(box, "qt_msgbox_informativelabel");
  ASSERT_TRUE(headline && body);
  EXPECT_EQ(headline->text(), "Pendulumware");
  EXPECT_TRUE(headline->font().bold());
  EXPECT_FALSE(body->font().bold());
  EXPECT_TRUE(unwrapped(*headline));
  EXPECT_TRUE(unwrapped(*body)) << body->width();
  EXPECT_GE(box.width(), updateAlertWidth());
  EXPECT_LT(box.height(), 160);
}

TEST(AlertBox, ALongBodyWrapsAtAReadableWidthAndKeepsItsLineFeeds) {
  const QString sentence = "This sentence is long enough to fill a good part of a line. ";
  const platform::AlertContent alert{"Pendulumware needs permission",
                                     (sentence.repeated(4) + "\n\nShort line.").toStdString(),
                                     {"Open System Settings", "Later"}};
  qtkit::ui::AlertBox made = makeAlertBox(alert);
  made.box->show();
  QLabel* body = labelNamed(*made.box, "qt_msgbox_informativelabel");
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->wordWrap());
  EXPECT_LE(body->width(), 520);
  EXPECT_GE(body->width(), 400);
  EXPECT_TRUE(body->text().endsWith("\n\nShort line."));
}

TEST(AlertBox, ButtonsComeInOrderTheFirstTheDefaultTheLastForEscape) {
  const platform::AlertContent alert{"Headline", "Body", {"Open System Settings", "Later"}};
  qtkit::ui::AlertBox made = makeAlertBox(alert);
  ASSERT_EQ(made.buttons.size(), 2u);
  EXPECT_EQ(made.buttons[0]->text(), "Open System Settings");
  EXPECT_EQ(made.buttons[1]->text(), "Later");
  EXPECT_EQ(made.box->defaultButton(), made.buttons[0]);
  EXPECT_EQ(made.box->escapeButton(), made.buttons[1]);

  EXPECT_EQ(made.box->buttons().size(), 2);
  qtkit::ui::AlertBox single = makeAlertBox(kNoPreviousWindow);
  ASSERT_EQ(single.buttons.size(), 1u);
  EXPECT_EQ(single.buttons[0]->text(), "OK");
}

TEST(AlertBox, RunningItAnswersTheButtonPressed) {
  const platform::AlertContent alert{"Headline", "Body", {"First", "Second", "Third"}};
  struct Row {
    const char* name;
    std::function<void(QMessageBox&)> answer;
    size_t result;
  };
  const Row rows[] = {
      {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, 0},
      {"the second button",
       [](QMessageBox& box) { ui_test::childWithText<QPushButton>(box, "Second")->click(); }, 1},
      {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, 2},
      {"the close button", [](QMessageBox& box) { box.close(); }, 2},
  };
  for (const Row& row : rows)
    EXPECT_EQ(runAnswering(alert, row.answer), row.result) << row.name;
  EXPECT_EQ(runAnswering(kNoPreviousWindow, [](QMessageBox& box) { box.close(); }),
            platform::kFirstButton);
}

TEST(AlertBox, IsTransientForTheProgramsShownWindowOrForNone) {
  // A window the window manager does not manage, as the tray icon's, is no owner.
  QWidget trayIcon(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
  trayIcon.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&trayIcon));
  {
    qtkit::ui::AlertBox alone = makeAlertBox(kNoPreviousWindow);
    alone.box->show();
    // An ordinary window: Qt names no window of its own as the one it belongs to.
    EXPECT_EQ(alone.box->windowType(), Qt::Window);
    EXPECT_EQ(alone.box->windowHandle()->transientParent(), nullptr);
  }
  QWidget preferences;
  preferences.setWindowTitle("Pendulumware Preferences");
  preferences.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preferences));
  qtkit::ui::AlertBox owned = makeAlertBox(kNoPreviousWindow);
  owned.box->show();
  EXPECT_EQ(owned.box->windowType(), Qt::Dialog);
  EXPECT_EQ(owned.box->windowHandle()->transientParent(), preferences.windowHandle());
  owned.box->hide();

  // Once hidden, the window is no owner.
  preferences.hide();
  qtkit::ui::AlertBox after = makeAlertBox(kNoPreviousWindow);
  after.box->show();
  EXPECT_EQ(after.box->windowHandle()->transientParent(), nullptr);
}

}  // namespace
