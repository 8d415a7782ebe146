/*
 * Runs one update check from request to answer, with phase_ telling which step it is in.
 * checkForUpdates() either answers at once, when the feed address is empty or not allowed, or
 * starts a fetch whose result onFetched() turns into an outcome from the event loop. A request
 * made while phase_ is not Idle only brings the current window forward. The answer can lead on to
 * the download page, and a failure there is answered in the same way.
 */
#include "platform/x11/update/updater_impl.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTimer>

#include "platform/x11/update/feed_outcome.h"
#include "platform/x11/update/update_dialogs.h"
#include "platform/x11/update/url_policy.h"

namespace {

// A version the build could not state counts as the oldest, so that any release is offered.
VersionNumber runningVersion(const QString& text) {
  if (auto version = VersionNumber::parse(text.toStdString())) {
    return *version;
  }
  return *VersionNumber::parse("0");
}

}  // namespace

// The version is read from settings_, not from the moved-from parameter, so settings_ must stay
// declared before currentVersion_.
UpdaterController::Impl::Impl(UpdaterSettings settings)
    : settings_(std::move(settings)),
      currentVersion_(runningVersion(settings_.currentVersion)),
      queue_(std::make_unique<QObject>()) {
  if (!settings_.openInBrowser) {
    settings_.openInBrowser = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  }
}

// Members go in reverse order: queue_ first, dropping queued work, then fetch_, whose destructor
// stops the request without calling back.
UpdaterController::Impl::~Impl() = default;

UpdateUi& UpdaterController::Impl::ui() {
  if (!settings_.ui) {
    settings_.ui = std::make_shared<UpdateDialogs>();
  }
  return *settings_.ui;
}

void UpdaterController::Impl::checkForUpdates() {
  if (phase_ != Phase::Idle) {
    ui().bringForward();
    return;
  }
  if (settings_.feedAddress.isEmpty()) {
    answer(NoUpdateSource{});
  } else if (!isAllowedFeedAddress(settings_.feedAddress)) {
    answer(checkFailed(CheckFailure::InsecureFeedAddress));
  } else {
    startFetch();
  }
}

void UpdaterController::Impl::startFetch() {
  phase_ = Phase::Fetching;
  FetchOptions options{settings_.timeout, settings_.maxFeedBytes,
                       QByteArray("Pendulumware/") + settings_.currentVersion.toLatin1()};
  fetch_ =
      std::make_unique<FeedFetch>(settings_.feedAddress, std::move(options),
                                  [this](FetchResult result) { onFetched(std::move(result)); });
  ui().showProgress([this] { cancelFetch(); });
}

void UpdaterController::Impl::cancelFetch() {
  if (phase_ != Phase::Fetching) {
    return;
  }
  fetch_.reset();
  ui().closeProgress();
  phase_ = Phase::Idle;
}

void UpdaterController::Impl::onFetched(FetchResult result) {
  // Runs inside the fetch's handlers; the fetch is released, and the answer shown, a moment later.
  QTimer::singleShot(0, queue_.get(), [this, result = std::move(result)] {
    fetch_.reset();
    ui().closeProgress();
    phase_ = Phase::Idle;
    if (const auto* body = std::get_if<QByteArray>(&result)) {
      answer(outcomeOfFeed(*body, currentVersion_));
    } else {
      answer(std::get<CheckFailed>(result));
    }
  });
}

void UpdaterController::Impl::answer(const CheckOutcome& outcome) {
  // Set before the dialog opens, so that a request made meanwhile reaches bringForward() and
  // starts no second check.
  phase_ = Phase::Answering;
  const QPointer<QObject> alive = queue_.get();
  const OutcomeChoice choice = ui().showOutcome(outcome);
  if (!alive) {
    return;  // the component went away while the dialog was open
  }
  phase_ = Phase::Idle;
  const auto* newer = std::get_if<NewerVersionAvailable>(&outcome);
  if (choice == OutcomeChoice::Download && newer != nullptr) {
    openDownloadPage(newer->downloadPage);
  }
}

void UpdaterController::Impl::openDownloadPage(const QUrl& page) {
  // The feed was checked already; this guards the one place that leaves the program.
  if (!isAllowedDownloadPage(page)) {
    // This outcome is a CheckFailed, so newer is null in the nested answer() and the two methods
    // cannot keep calling each other.
    answer(checkFailed(CheckFailure::InsecureDownloadPage));
    return;
  }
  if (!settings_.openInBrowser(page)) {
    answer(checkFailed(CheckFailure::DownloadPageNotOpened));
  }
}
