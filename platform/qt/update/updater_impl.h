#pragma once
// The update component's state: at most one check at a time, from request to answered outcome.
// Each check runs in the helper program (check_helper/); the component starts it, reads its
// report and shows the outcome.

#include <memory>

#include <QObject>
#include <QTimer>

#include "platform/qt/update/check_process.h"
#include "platform/qt/update/updater_controller.h"
#include "platform/qt/update/updater_settings.h"
#include "platform/qt/update/version_number.h"

struct UpdaterController::Impl {
  explicit Impl(UpdaterSettings settings);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Starts a check, or brings the running one forward. Never waits on the helper.
  void checkForUpdates();

 private:
  enum class Phase { Idle, Checking, Answering };

  UpdateUi& ui();
  void startCheck();
  void showProgress();
  void cancelCheck();
  void onChecked(CheckOutcome outcome);
  void answer(const CheckOutcome& outcome);
  void onAnswered(const CheckOutcome& outcome, OutcomeChoice choice);
  void openDownloadPage(const QUrl& page);

  UpdaterSettings settings_;
  VersionNumber currentVersion_;
  Phase phase_ = Phase::Idle;
  bool progressShown_ = false;
  unsigned checkNumber_ = 0;  // which check an outcome belongs to, once it comes back queued
  std::unique_ptr<CheckProcess> check_;
  QTimer progressDelay_;
  // Queued work is bound to this object, so none of it runs once the component is gone.
  std::unique_ptr<QObject> queue_;
};
