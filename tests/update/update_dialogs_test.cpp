// The desktop windows of a check, built and answered on the offscreen platform: what they say,
// that they look and belong as the program's alerts do, and that each answer comes back through
// its callback however the window goes, with nothing waiting for it meanwhile.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include "platform/qt/update/release_notes_text.h"
#include "platform/qt/update/update_dialogs.h"
#include "tests/update/check_test_support.h"

namespace {

using namespace std::chrono_literals;

// Looks a button up by its visible label, dropping the "&" that marks a keyboard shortcut, so
// "&Later" matches "Later". The text is a copy, so the button keeps its shortcut. Returns null
// when there is no match, which callers assert on before clicking.
QAbstractButton* buttonNamed(QWidget& window, const QString& text) {
  for (auto* button : window.findChildren<QAbstractButton*>()) {
    if (button->text().remove('&') == text) {
      return button;
    }
  }
  return nullptr;
}

QString allText(QWidget& window) {
  QString text;
  for (auto* label : window.findChildren<QLabel*>()) {
    text += label->text() + '\n';
  }
  for (auto* edit : window.findChildren<QPlainTextEdit*>()) {
    text += edit->toPlainText() + '\n';
  }
  return text;
}

// The notes contain a tag on purpose, to show that it reaches the user as typed.
const NewerVersionAvailable kNewer{"1.2", "1.1", "Faster switching.\n<b>Not bold</b>",
                                   QUrl("https://example.org/download")};

TEST(UpdateDialogsTest, NewerVersionShowsBothVersionsNotesAndTheTwoChoices) {
  const CheckOutcome outcome = kNewer;
  qtkit::ui::AlertBox made = makeOutcomeBox(outcome);
  const QString text = allText(*made.box);
  EXPECT_TRUE(text.contains("Pendulumware 1.2 is available.")) << text.toStdString();
  EXPECT_TRUE(text.contains("You have version 1.1."));
  EXPECT_TRUE(text.contains("Release notes:"));
  EXPECT_TRUE(text.contains("<b>Not bold</b>"));  // notes are plain text, never markup
  ASSERT_EQ(made.buttons.size(), 2u);
  EXPECT_EQ(made.buttons[0]->text(), "Download");
  EXPECT_EQ(made.buttons[1]->text(), "Later");
  EXPECT_EQ(outcomeChoice(outcome, 0), OutcomeChoice::Download);
  EXPECT_EQ(outcomeChoice(outcome, 1), OutcomeChoice::Dismiss);
  // The notes stand between the text and the buttons.
  made.box->show();
  auto* notes = made.box->findChild<QPlainTextEdit*>("pendulumware-release-notes");
  ASSERT_NE(notes, nullptr);
  EXPECT_TRUE(notes->isVisible());
  EXPECT_LT(notes->mapTo(made.box.get(), QPoint()).y(),
            made.buttons[0]->mapTo(made.box.get(), QPoint()).y());
  EXPECT_GE(notes->height(), notes->fontMetrics().lineSpacing() * 8);
}

TEST(UpdateDialogsTest, OtherOutcomesExplainThemselvesAndOfferNoDownload) {
  struct Case {
    CheckOutcome outcome;
    QString expected;
  };
  const std::vector<Case> cases = {
      {UpToDate{"1.1"}, "Pendulumware is up to date."},
      {UpToDate{"1.1"}, "Version 1.1 is the newest version available."},
      {NoUpdateSource{}, "This build of Pendulumware has no update source."},
      {NoUpdateSource{}, "package manager"},
      {checkFailed(CheckFailure::NoConnection), "could not check for updates"},
      {checkFailed(CheckFailure::TooManyRedirects), "redirected too many times"},
      {timedOut(15s), "15 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    qtkit::ui::AlertBox made = makeOutcomeBox(c.outcome);
    EXPECT_TRUE((made.box->text() + made.box->informativeText()).contains(c.expected));
    EXPECT_EQ(buttonNamed(*made.box, "Download"), nullptr);
    ASSERT_EQ(made.buttons.size(), 1u);
    EXPECT_EQ(made.buttons[0]->text(), "OK");
    EXPECT_EQ(outcomeChoice(c.outcome, 0), OutcomeChoice::Dismiss);
  }
}

// Titled after the program, no icon, the headline in bold, and transient for the program's shown
// window or for none, as every alert of the program.
TEST(UpdateDialogsTest, TheWindowsLookAndBelongAsTheProgramsAlertsDo) {
  UpdateDialogs dialogs;
  dialogs.showProgress([] {});
  QMessageBox* progress = dialogs.progressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->windowType(), Qt::Window) << "an ordinary window, owned by no hidden one";
  dialogs.closeProgress();

  QWidget preferences;
  preferences.show();
  dialogs.showOutcome(UpToDate{"1.1"}, [](OutcomeChoice) {});
  QMessageBox* outcome = dialogs.outcomeWindow();
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->windowTitle(), "Pendulumware");
  EXPECT_EQ(outcome->icon(), QMessageBox::NoIcon);
  auto* headline = outcome->findChild<QLabel*>("qt_msgbox_label");
  ASSERT_NE(headline, nullptr);
  EXPECT_TRUE(headline->font().bold());
  EXPECT_EQ(outcome->windowHandle()->transientParent(), preferences.windowHandle());
}

TEST(UpdateDialogsTest, TheOutcomeIsAnsweredOnceHoweverItsWindowGoes) {
  struct Row {
    const char* how;
    CheckOutcome outcome;
    std::function<void(QMessageBox&)> answer;
    OutcomeChoice choice;
  };
  const Row rows[] = {
      {"Download", kNewer, [](QMessageBox& box) { buttonNamed(box, "Download")->click(); },
       OutcomeChoice::Download},
      {"Later", kNewer, [](QMessageBox& box) { buttonNamed(box, "Later")->click(); },
       OutcomeChoice::Dismiss},
      {"Escape", kNewer, [](QMessageBox& box) { box.reject(); }, OutcomeChoice::Dismiss},
      {"the close button", kNewer, [](QMessageBox& box) { box.close(); }, OutcomeChoice::Dismiss},
      {"OK", UpToDate{"1.1"}, [](QMessageBox& box) { buttonNamed(box, "OK")->click(); },
       OutcomeChoice::Dismiss},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    UpdateDialogs dialogs;
    std::vector<OutcomeChoice> answers;
    dialogs.showOutcome(row.outcome, [&](OutcomeChoice choice) { answers.push_back(choice); });
    // Shown, and back here without waiting for the user.
    QMessageBox* box = dialogs.outcomeWindow();
    ASSERT_NE(box, nullptr);
    row.answer(*box);
    EXPECT_EQ(answers, std::vector<OutcomeChoice>{row.choice});
    EXPECT_EQ(dialogs.outcomeWindow(), nullptr);
    dialogs.bringForward();
    EXPECT_EQ(dialogs.outcomeWindow(), nullptr) << "an answered window does not come back";
  }
}

TEST(UpdateDialogsTest, TheProgressWindowCancelsOnceHoweverItIsClosed) {
  for (const char* how : {"Cancel", "close"}) {
    SCOPED_TRACE(how);
    UpdateDialogs dialogs;
    int cancels = 0;
    // The updater closes the window from inside the cancel, as a real check does.
    dialogs.showProgress([&] {
      ++cancels;
      dialogs.closeProgress();
    });
    QMessageBox* progress = dialogs.progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->text(), "Checking for updates...");
    if (std::string(how) == "Cancel") {
      ASSERT_NE(buttonNamed(*progress, "Cancel"), nullptr);
      buttonNamed(*progress, "Cancel")->click();
    } else {
      progress->close();
    }
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(dialogs.progressWindow(), nullptr);
    dialogs.closeProgress();
    EXPECT_EQ(cancels, 1);
  }
}

TEST(UpdateDialogsTest, ClosingTheProgressWindowWhenTheCheckEndsIsNoCancel) {
  UpdateDialogs dialogs;
  int cancels = 0;
  dialogs.showProgress([&] { ++cancels; });
  dialogs.bringForward();
  dialogs.closeProgress();
  EXPECT_EQ(dialogs.progressWindow(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "the window is deleted";
  EXPECT_EQ(cancels, 0);
}

// Directional controls from the server would reorder the dialog's text around them: each shows as
// a mark naming it, and everything else stays as it was.
TEST(UpdateDialogsTest, DirectionalControlsInTheNotesShowAsVisibleMarks) {
  const QString controls[] = {"\u061C", "\u200E", "\u200F", "\u202A", "\u202B", "\u202C",
                              "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069"};
  for (const QString& control : controls) {
    const QString mark =
        QStringLiteral("[U+%1]").arg(control.at(0).unicode(), 4, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(releaseNotesText("a" + control + "b"), "a" + mark + "b") << mark.toStdString();
  }
  const QString untouched = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xc3\xbc <b>\t\n");
  EXPECT_EQ(releaseNotesText(untouched), untouched) << "Hebrew reads right to left by itself";

  NewerVersionAvailable newer = kNewer;
  newer.notes = QString::fromUtf8(
      "Fixed: \xe2\x80\xae"
      "exe.txt");
  qtkit::ui::AlertBox made = makeOutcomeBox(newer);
  auto* notes = made.box->findChild<QPlainTextEdit*>("pendulumware-release-notes");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->toPlainText(), "Fixed: [U+202E]exe.txt");
}

}  // namespace
