#pragma once
// The update component's state: at most one check at a time, from request to answered outcome.

#include <memory>

#include <QObject>

#include "platform/x11/update/feed_fetch.h"
#include "platform/x11/update/updater_controller.h"
#include "platform/x11/update/updater_settings.h"
#include "platform/x11/update/version_number.h"

struct UpdaterController::Impl {
  explicit Impl(UpdaterSettings settings);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Starts a check, or brings the running one forward. Never waits on the network.
  void checkForUpdates();

 private:
  enum class Phase { Idle, Fetching, Answering };

  UpdateUi& ui();
  void startFetch();
  void cancelFetch();
  void onFetched(FetchResult result);
  void answer(const CheckOutcome& outcome);
  void openDownloadPage(const QUrl& page);

  UpdaterSettings settings_;
  VersionNumber currentVersion_;
  Phase phase_ = Phase::Idle;
  std::unique_ptr<FeedFetch> fetch_;
  // Queued work is bound to this object, so none of it runs once the component is gone.
  std::unique_ptr<QObject> queue_;
};
