/*
 * Builds a dialog for each kind of outcome and runs the windows of a check. makeOutcomeDialog()
 * picks the dialog by the outcome's type, showOutcome() runs it and blocks until it ends, and
 * outcomeChoice() turns its result into the user's choice. UpdateDialogs holds the progress window
 * and a pointer to the open outcome dialog, which bringForward() uses to find the window to raise.
 */
#include "platform/qt/update/update_dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Pendulumware");

void bringToFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

std::unique_ptr<QDialog> messageBox(QMessageBox::Icon icon, const QString& text,
                                    const QString& detail) {
  auto box = std::make_unique<QMessageBox>(icon, kTitle, text, QMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(detail);
  return box;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Without this QLabel guesses the format, and text that looks like markup would be shown as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

std::unique_ptr<QDialog> newerVersionDialog(const NewerVersionAvailable& newer) {
  auto dialog = std::make_unique<QDialog>();
  dialog->setWindowTitle(kTitle);
  auto* layout = new QVBoxLayout(dialog.get());
  auto* heading =
      plainLabel(QStringLiteral("Pendulumware %1 is available.").arg(newer.version), dialog.get());
  // font() gives a copy to change and set back, so the heading keeps its family and size and only
  // turns bold.
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  layout->addWidget(
      plainLabel(QStringLiteral("You have version %1.").arg(newer.currentVersion), dialog.get()));
  if (!newer.notes.isEmpty()) {
    layout->addWidget(plainLabel(QStringLiteral("Release notes:"), dialog.get()));
    auto* notes = new QPlainTextEdit(newer.notes, dialog.get());
    notes->setReadOnly(true);
    layout->addWidget(notes);
  }
  auto* buttons = new QDialogButtonBox(dialog.get());
  // Being the default button, Download is what Enter presses.
  buttons->addButton(QStringLiteral("Download"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Later"), QDialogButtonBox::RejectRole);
  // These two connections give exec() its result: Accepted for Download, Rejected for Later.
  // Without them the buttons would not close the dialog.
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.get(), &QDialog::reject);
  layout->addWidget(buttons);
  return dialog;
}

// One overload for each alternative of CheckOutcome; std::visit does not compile if a new
// alternative has none.
struct OutcomeDialogMaker {
  std::unique_ptr<QDialog> operator()(const NewerVersionAvailable& newer) const {
    return newerVersionDialog(newer);
  }
  std::unique_ptr<QDialog> operator()(const UpToDate& upToDate) const {
    return messageBox(
        QMessageBox::Information, QStringLiteral("Pendulumware is up to date."),
        QStringLiteral("Version %1 is the newest version available.").arg(upToDate.currentVersion));
  }
  std::unique_ptr<QDialog> operator()(const NoUpdateSource&) const {
    return messageBox(QMessageBox::Information,
                      QStringLiteral("This build of Pendulumware has no update source."),
                      QStringLiteral("Updates for it come from your system's package manager, or "
                                     "from whoever provided this build."));
  }
  std::unique_ptr<QDialog> operator()(const CheckFailed& failed) const {
    return messageBox(QMessageBox::Warning,
                      QStringLiteral("Pendulumware could not check for updates."), failed.reason);
  }
};

}  // namespace

std::unique_ptr<QDialog> makeOutcomeDialog(const CheckOutcome& outcome) {
  return std::visit(OutcomeDialogMaker{}, outcome);
}

OutcomeChoice outcomeChoice(const CheckOutcome& outcome, int dialogResult) {
  // Both tests count: only a newer version has a page to download, and Later, Escape or closing
  // its window ends the dialog with Rejected.
  const bool download =
      std::holds_alternative<NewerVersionAvailable>(outcome) && dialogResult == QDialog::Accepted;
  return download ? OutcomeChoice::Download : OutcomeChoice::Dismiss;
}

UpdateDialogs::~UpdateDialogs() = default;

void UpdateDialogs::showProgress(std::function<void()> onCancel) {
  // A minimum and maximum of 0 make the bar a busy indicator, as the check has no measured
  // progress. Assigning also destroys the window of an earlier check.
  progress_ = std::make_unique<QProgressDialog>(QStringLiteral("Checking for updates..."),
                                                QStringLiteral("Cancel"), 0, 0);
  progress_->setWindowTitle(kTitle);
  // Shows the window at once instead of after QProgressDialog's usual delay.
  progress_->setMinimumDuration(0);
  // Cancel, Escape and the window's close button all end up here.
  QObject::connect(progress_.get(), &QProgressDialog::canceled, progress_.get(),
                   [onCancel = std::move(onCancel)] { onCancel(); });
  bringToFront(progress_.get());
}

void UpdateDialogs::closeProgress() {
  if (!progress_) {
    return;
  }
  // Cut off before hiding, so that nothing the window does from here on can run onCancel. A second
  // call finds nothing connected and does no harm.
  QObject::disconnect(progress_.get(), &QProgressDialog::canceled, nullptr, nullptr);
  progress_->hide();
}

void UpdateDialogs::bringForward() {
  // The outcome goes first: its dialog is modal, so it is the window waiting for an answer.
  if (outcome_) {
    bringToFront(outcome_);
  } else if (progress_ && progress_->isVisible()) {
    bringToFront(progress_.get());
  }
}

OutcomeChoice UpdateDialogs::showOutcome(const CheckOutcome& outcome) {
  const std::unique_ptr<QDialog> dialog = makeOutcomeDialog(outcome);
  // Set before exec(), whose nested event loop can call bringForward() while the dialog is open.
  // The dialog is destroyed on return and the QPointer then becomes null by itself, so nothing has
  // to reset it.
  outcome_ = dialog.get();
  const int result = dialog->exec();
  return outcomeChoice(outcome, result);
}

QProgressDialog* UpdateDialogs::progressWindow() const {
  // A hidden progress window is still held after closeProgress(), so visibility decides, not the
  // pointer alone.
  return progress_ && progress_->isVisible() ? progress_.get() : nullptr;
}
