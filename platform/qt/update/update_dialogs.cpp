#include "platform/qt/update/update_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/qt/ui/compositor_close_guard.h"
#include "platform/qt/ui/program_exit.h"
#include "platform/qt/update/destroyed_window_watch.h"
#include "platform/qt/update/release_notes_text.h"

namespace {

// The release notes show this many lines before they scroll.
constexpr int kNotesLines = 8;

qtkit::ui::AlertBox alertBox(const QString& headline, const QString& body,
                             std::vector<std::string> buttons = {}) {
  return qtkit::ui::makeAlertBox(
      platform::AlertContent{headline.toStdString(), body.toStdString(), std::move(buttons)});
}

// Puts `widget` into the box under its text and above its buttons, as wide as the text.
void addUnderText(QMessageBox& box, QWidget* widget) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* buttons = box.findChild<QDialogButtonBox*>(QStringLiteral("qt_msgbox_buttonbox"));
  auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!grid || !buttons || !text) {
    widget->hide();  // a message box laid out some other way: the text alone is still there
    return;
  }
  int buttonRow = 0, textColumn = 0, unused = 0, columns = 0;
  grid->getItemPosition(grid->indexOf(buttons), &buttonRow, &unused, &unused, &columns);
  grid->getItemPosition(grid->indexOf(text), &unused, &textColumn, &unused, &unused);
  grid->removeWidget(buttons);
  grid->addWidget(widget, buttonRow, textColumn, 1, columns - textColumn);
  grid->addWidget(buttons, buttonRow + 1, 0, 1, columns);
}

// The notes, read-only and scrolled when long, as plain text with their directional controls made
// visible.
QWidget* notesView(const QString& notes, QWidget* parent) {
  auto* view = new QPlainTextEdit(releaseNotesText(notes), parent);
  view->setObjectName(QStringLiteral("pendulumware-release-notes"));
  view->setReadOnly(true);
  view->setMinimumHeight(view->fontMetrics().lineSpacing() * kNotesLines);
  return view;
}

qtkit::ui::AlertBox newerVersionBox(const NewerVersionAvailable& newer) {
  qtkit::ui::AlertBox made = alertBox(
      QStringLiteral("Pendulumware %1 is available.").arg(newer.version),
      QStringLiteral("You have version %1.").arg(newer.currentVersion), {"Download", "Later"});
  if (!newer.notes.isEmpty()) {
    auto* notes = new QWidget(made.box.get());
    auto* layout = new QVBoxLayout(notes);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Release notes:"), notes);
    caption->setTextFormat(Qt::PlainText);
    layout->addWidget(caption);
    layout->addWidget(notesView(newer.notes, notes));
    addUnderText(*made.box, notes);
  }
  return made;
}

struct OutcomeBoxMaker {
  qtkit::ui::AlertBox operator()(const NewerVersionAvailable& newer) const {
    return newerVersionBox(newer);
  }
  qtkit::ui::AlertBox operator()(const UpToDate& upToDate) const {
    return alertBox(
        QStringLiteral("Pendulumware is up to date."),
        QStringLiteral("Version %1 is the newest version available.").arg(upToDate.currentVersion));
  }
  qtkit::ui::AlertBox operator()(const NoUpdateSource&) const {
    return alertBox(QStringLiteral("This build of Pendulumware has no update source."),
                    QStringLiteral("Updates for it come from your system's package manager, or "
                                   "from whoever provided this build."));
  }
  qtkit::ui::AlertBox operator()(const CheckFailed& failed) const {
    return alertBox(QStringLiteral("Pendulumware could not check for updates."), failed.reason);
  }
};

qtkit::ui::AlertBox progressBox() {
  qtkit::ui::AlertBox made = alertBox(QStringLiteral("Checking for updates..."), {}, {"Cancel"});
  auto* busy = new QProgressBar(made.box.get());
  busy->setRange(0, 0);  // no end known: the bar shows that something is under way
  busy->setTextVisible(false);
  addUnderText(*made.box, busy);
  return made;
}

// The index of the button that ended the box, as qtkit::ui::answerOf counts; the last for
// Escape, the window's close button or a close from outside.
size_t buttonIndex(const QMessageBox& box, const std::vector<QPushButton*>& buttons) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (box.clickedButton() == buttons[i])
      return platform::kFirstButton + i;
  }
  return platform::kFirstButton + buttons.size() - 1;
}

void bringToFront(QWidget* window) {
  window->show();
  window->raise();
  // Qt 6.4's Wayland platform asks the focus window for an activation token, and crashes when
  // that window has just lost its native window (one of the program's, on its way out).
  const QWindow* focus = QGuiApplication::focusWindow();
  if (!focus || focus->handle())
    window->activateWindow();
}

// Shows `made` without waiting for it: nothing blocks while it is up, and when it goes, however
// it goes, `ended` runs with the index of its answer and the box is deleted from the event loop.
QMessageBox* showBox(qtkit::ui::AlertBox made, std::function<void(size_t)> ended) {
  QMessageBox* box = made.box.release();
  box->setAttribute(Qt::WA_QuitOnClose, false);
  closeWhenDestroyedFromOutside(*box);
  qtkit::ui::closeWhenNoFrameIsInFlight(*box);
  QObject::connect(box, &QDialog::finished, box,
                   [box, buttons = std::move(made.buttons), ended = std::move(ended)] {
                     box->deleteLater();
                     if (ended)
                       ended(buttonIndex(*box, buttons));
                   });
  bringToFront(box);
  return box;
}

// Takes `box` off the screen without its answer, and deletes it from the event loop.
void dismissQuietly(QMessageBox* box) {
  if (!box)
    return;
  QObject::disconnect(box, &QDialog::finished, nullptr, nullptr);
  box->hide();
  box->deleteLater();
}

}  // namespace

qtkit::ui::AlertBox makeOutcomeBox(const CheckOutcome& outcome) {
  return std::visit(OutcomeBoxMaker{}, outcome);
}

OutcomeChoice outcomeChoice(const CheckOutcome& outcome, size_t answer) {
  const bool download =
      std::holds_alternative<NewerVersionAvailable>(outcome) && answer == platform::kFirstButton;
  return download ? OutcomeChoice::Download : OutcomeChoice::Dismiss;
}

UpdateDialogs::UpdateDialogs() : answers_(std::make_unique<QObject>()) {
  qtkit::ui::watchForProgramExit();
}

UpdateDialogs::~UpdateDialogs() {
  // At the program's exit Qt's own objects may be gone already.
  if (qtkit::ui::programIsExiting())
    return;
  dismissQuietly(progress_);
  dismissQuietly(outcome_);
}

void UpdateDialogs::showProgress(std::function<void()> onCancel) {
  dismissQuietly(progress_);
  // Cancel, Escape, the window's close button and a close from outside all end up here.
  progress_ = showBox(progressBox(), [onCancel = std::move(onCancel)](size_t) { onCancel(); });
}

void UpdateDialogs::closeProgress() {
  dismissQuietly(progress_);
  progress_ = nullptr;
}

void UpdateDialogs::bringForward() {
  // A window that has been answered is on its way out, though not yet deleted.
  if (QMessageBox* outcome = outcomeWindow()) {
    bringToFront(outcome);
  } else if (QMessageBox* progress = progressWindow()) {
    bringToFront(progress);
  }
}

void UpdateDialogs::showOutcome(const CheckOutcome& outcome,
                                std::function<void(OutcomeChoice)> answered) {
  dismissQuietly(outcome_);
  const QPointer<QObject> alive = answers_.get();
  outcome_ = showBox(makeOutcomeBox(outcome),
                     [alive, outcome, answered = std::move(answered)](size_t answer) {
                       if (alive)
                         answered(outcomeChoice(outcome, answer));
                     });
}

QMessageBox* UpdateDialogs::progressWindow() const {
  return progress_ && progress_->isVisible() ? progress_.data() : nullptr;
}

QMessageBox* UpdateDialogs::outcomeWindow() const {
  return outcome_ && outcome_->isVisible() ? outcome_.data() : nullptr;
}
