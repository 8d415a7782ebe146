// The desktop windows of a check, built and clicked on the offscreen platform.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/update/update_dialogs.h"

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

// Each choice gets a new dialog, since a click finishes it. The dialog is not run modally; the
// click sets its result, which outcomeChoice translates into the user's choice.
TEST(UpdateDialogsTest, NewerVersionShowsBothVersionsNotesAndTheTwoChoices) {
  for (const auto& [button, choice] : {std::pair{"Download", OutcomeChoice::Download},
                                       std::pair{"Later", OutcomeChoice::Dismiss}}) {
    SCOPED_TRACE(button);
    const CheckOutcome outcome = kNewer;
    auto dialog = makeOutcomeDialog(outcome);
    const QString text = allText(*dialog);
    EXPECT_TRUE(text.contains("Pendulumware 1.2 is available.")) << text.toStdString();
    EXPECT_TRUE(text.contains("You have version 1.1."));
    EXPECT_TRUE(text.contains("<b>Not bold</b>"));  // notes are plain text, never markup
    ASSERT_NE(buttonNamed(*dialog, "Later"), nullptr);
    ASSERT_NE(buttonNamed(*dialog, "Download"), nullptr);
    buttonNamed(*dialog, button)->click();
    EXPECT_EQ(outcomeChoice(outcome, dialog->result()), choice);
  }
}

TEST(UpdateDialogsTest, OtherOutcomesExplainThemselvesAndOfferNoDownload) {
  struct Case {
    CheckOutcome outcome;
    QString expected;
  };
  // A case checks one phrase, so an outcome with two phrases to check appears twice.
  const std::vector<Case> cases = {
      {UpToDate{"1.1"}, "Pendulumware is up to date."},
      {UpToDate{"1.1"}, "Version 1.1 is the newest version available."},
      {NoUpdateSource{}, "This build of Pendulumware has no update source."},
      {NoUpdateSource{}, "package manager"},
      {checkFailed(CheckFailure::NoConnection), "could not check for updates"},
      {timedOut(15s), "15 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    auto dialog = makeOutcomeDialog(c.outcome);
    auto* box = qobject_cast<QMessageBox*>(dialog.get());
    ASSERT_NE(box, nullptr);
    // The two texts are joined so that a phrase may stand in either part of the box.
    EXPECT_TRUE((box->text() + box->informativeText()).contains(c.expected));
    EXPECT_EQ(buttonNamed(*dialog, "Download"), nullptr);
    box->button(QMessageBox::Ok)->click();
    EXPECT_EQ(outcomeChoice(c.outcome, dialog->result()), OutcomeChoice::Dismiss);
  }
}

TEST(UpdateDialogsTest, CancelInTheProgressWindowCancelsOnce) {
  UpdateDialogs dialogs;
  int cancels = 0;
  // The updater closes the window from inside the cancel, as a real check does.
  dialogs.showProgress([&] {
    ++cancels;
    dialogs.closeProgress();
  });
  QProgressDialog* progress = dialogs.progressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->labelText(), "Checking for updates...");
  ASSERT_NE(buttonNamed(*progress, "Cancel"), nullptr);
  // The click runs the callback, which closes the window while the click is still being handled.
  // The window must be gone afterwards, and closing must not count as another cancel.
  buttonNamed(*progress, "Cancel")->click();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(dialogs.progressWindow(), nullptr);
  // Closing again with no window open has to do nothing.
  dialogs.closeProgress();
  EXPECT_EQ(cancels, 1);
}

TEST(UpdateDialogsTest, ClosingTheProgressWindowWhenTheCheckEndsIsNoCancel) {
  UpdateDialogs dialogs;
  int cancels = 0;
  // QProgressDialog also reports a cancel when it is closed by the user, so an ordinary end of the
  // check must be kept apart from that.
  dialogs.showProgress([&] { ++cancels; });
  dialogs.bringForward();
  dialogs.closeProgress();
  EXPECT_EQ(dialogs.progressWindow(), nullptr);
  EXPECT_EQ(cancels, 0);
}

TEST(UpdateDialogsTest, TheModalOutcomeReturnsWhatTheUserClicked) {
  UpdateDialogs dialogs;
  // Clicks "Download" in the modal dialog once it is up; the dialog runs its own loop.
  QTimer clicker;
  // If the button never turns up, the dialog is closed after ten seconds, so the test fails
  // instead of hanging.
  QDeadlineTimer deadline(10s);
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && buttonNamed(*modal, "Download") != nullptr) {
      buttonNamed(*modal, "Download")->click();
    } else if (deadline.hasExpired() && modal != nullptr) {
      modal->close();
    }
  });
  // Must start before showOutcome, which does not return until the dialog is finished. Ticks that
  // find no modal window do nothing.
  clicker.start(10);
  EXPECT_EQ(dialogs.showOutcome(kNewer), OutcomeChoice::Download);
}

}  // namespace
