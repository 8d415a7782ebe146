#include "platform/qt/update/updater_impl.h"

#include <QDesktopServices>
#include <QPointer>

#include "platform/qt/update/update_dialogs.h"
#include "platform/qt/update/url_policy.h"

namespace {

// A version the build could not state counts as the oldest, so that any release is offered.
VersionNumber runningVersion(const QString& text) {
  if (auto version = VersionNumber::parse(text.toStdString())) {
    return *version;
  }
  return *VersionNumber::parse("0");
}

}  // namespace

UpdaterController::Impl::Impl(UpdaterSettings settings)
    : settings_(std::move(settings)),
      currentVersion_(runningVersion(settings_.currentVersion)),
      queue_(std::make_unique<QObject>()) {
  if (!settings_.openInBrowser) {
    settings_.openInBrowser = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  }
  progressDelay_.setSingleShot(true);
  QObject::connect(&progressDelay_, &QTimer::timeout, [this] { showProgress(); });
}

UpdaterController::Impl::~Impl() = default;

UpdateUi& UpdaterController::Impl::ui() {
  if (!settings_.ui) {
    settings_.ui = std::make_shared<UpdateDialogs>();
  }
  return *settings_.ui;
}

void UpdaterController::Impl::checkForUpdates() {
  switch (phase_) {
    case Phase::Idle:
      startCheck();
      return;
    case Phase::Checking:
      // Asked again before the progress window came up: the user wants to see it now.
      if (progressShown_) {
        ui().bringForward();
      } else {
        showProgress();
      }
      return;
    case Phase::Answering:
      ui().bringForward();
      return;
  }
}

void UpdaterController::Impl::startCheck() {
  phase_ = Phase::Checking;
  progressShown_ = false;
  const unsigned number = ++checkNumber_;
  QStringList arguments = settings_.checkArguments;
  arguments << QString::fromStdString(currentVersion_.toString());
  check_ = std::make_unique<CheckProcess>(
      settings_.checkProgram, arguments, currentVersion_, settings_.checkDeadline,
      [this, number](CheckOutcome outcome) {
        // Runs inside the helper's handlers; the run is released, and the answer shown, a moment
        // later, unless the check was cancelled meanwhile.
        QTimer::singleShot(0, queue_.get(), [this, number, outcome = std::move(outcome)] {
          if (phase_ == Phase::Checking && number == checkNumber_) {
            onChecked(outcome);
          }
        });
      });
  progressDelay_.start(settings_.progressDelay);
}

void UpdaterController::Impl::showProgress() {
  progressDelay_.stop();
  progressShown_ = true;
  ui().showProgress([this] { cancelCheck(); });
}

void UpdaterController::Impl::cancelCheck() {
  if (phase_ != Phase::Checking) {
    return;
  }
  check_.reset();
  progressDelay_.stop();
  ui().closeProgress();
  progressShown_ = false;
  phase_ = Phase::Idle;
}

void UpdaterController::Impl::onChecked(CheckOutcome outcome) {
  check_.reset();
  progressDelay_.stop();
  if (progressShown_) {
    ui().closeProgress();
  }
  progressShown_ = false;
  phase_ = Phase::Idle;
  answer(outcome);
}

// Shows the outcome and returns: the answer comes back through onAnswered, however the window
// goes. Until then the check is answering, and another request brings the window forward.
void UpdaterController::Impl::answer(const CheckOutcome& outcome) {
  phase_ = Phase::Answering;
  // Windows that outlive the component answer nobody.
  const QPointer<QObject> alive = queue_.get();
  ui().showOutcome(outcome, [this, alive, outcome](OutcomeChoice choice) {
    if (alive) {
      onAnswered(outcome, choice);
    }
  });
}

void UpdaterController::Impl::onAnswered(const CheckOutcome& outcome, OutcomeChoice choice) {
  if (phase_ != Phase::Answering) {
    return;
  }
  phase_ = Phase::Idle;
  const auto* newer = std::get_if<NewerVersionAvailable>(&outcome);
  if (choice == OutcomeChoice::Download && newer != nullptr) {
    openDownloadPage(newer->downloadPage);
  }
}

void UpdaterController::Impl::openDownloadPage(const QUrl& page) {
  // The report was checked already; this guards the one place that leaves the program.
  if (!isAllowedDownloadPage(page)) {
    answer(checkFailed(CheckFailure::InsecureDownloadPage));
    return;
  }
  if (!settings_.openInBrowser(page)) {
    answer(checkFailed(CheckFailure::DownloadPageNotOpened));
  }
}
