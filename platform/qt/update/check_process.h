#pragma once
// One run of the helper program that checks for updates: started without waiting for it, its
// report read within a size limit and a deadline, and anything else it does (no report, a report
// that cannot be read, too much output, a crash, a failure status, no end in time) made a failed
// check. A helper that is not done when the run ends is killed, and reaped later from the event
// loop: the program never waits for it.

#include <chrono>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include "platform/qt/update/check_outcome.h"
#include "platform/qt/update/version_number.h"

class CheckProcess {
 public:
  using Done = std::function<void(CheckOutcome)>;

  // Starts `program` with `arguments`, a check of `currentVersion`. `done` runs once, unless the
  // run is destroyed first; it runs inside the process's handlers, so it must not destroy the run:
  // queue that instead. Nothing runs before the constructor has returned.
  CheckProcess(const QString& program, const QStringList& arguments, VersionNumber currentVersion,
               std::chrono::milliseconds deadline, Done done);
  ~CheckProcess();
  CheckProcess(const CheckProcess&) = delete;
  CheckProcess& operator=(const CheckProcess&) = delete;

 private:
  void onOutput();
  void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
  void onError(QProcess::ProcessError error);
  void finish(CheckOutcome outcome);
  void stop();

  VersionNumber currentVersion_;
  Done done_;
  std::unique_ptr<QProcess> process_;  // none once the run is over
  QObject handlers_;                   // the receiver of the process's signals
  QTimer deadline_;
  QByteArray report_;
};
