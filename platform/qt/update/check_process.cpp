#include "platform/qt/update/check_process.h"

#include <QCoreApplication>

#include "platform/qt/update/check_report.h"

namespace {

CheckFailed helperFailed() {
  return checkFailed(CheckFailure::CheckerFailed);
}

// Ends `process`, killing it if it still runs, without waiting: it is deleted once it has been
// reaped, or with the application. It may be in the middle of one of its own signals.
void release(std::unique_ptr<QProcess> owned) {
  QProcess* process = owned.release();
  process->setParent(QCoreApplication::instance());
  if (process->state() == QProcess::NotRunning) {
    process->deleteLater();
    return;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->kill();
}

}  // namespace

CheckProcess::CheckProcess(const QString& program, const QStringList& arguments,
                           VersionNumber currentVersion, std::chrono::milliseconds deadline,
                           Done done)
    : currentVersion_(std::move(currentVersion)),
      done_(std::move(done)),
      process_(std::make_unique<QProcess>()) {
  // The helper reads nothing from the program; what it says on standard error is for whoever
  // reads the program's.
  process_->setStandardInputFile(QProcess::nullDevice());
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, &handlers_,
                   [this] { onOutput(); });
  QObject::connect(process_.get(), &QProcess::finished, &handlers_,
                   [this](int code, QProcess::ExitStatus status) { onFinished(code, status); });
  QObject::connect(process_.get(), &QProcess::errorOccurred, &handlers_,
                   [this](QProcess::ProcessError error) { onError(error); });
  deadline_.setSingleShot(true);
  QObject::connect(&deadline_, &QTimer::timeout, [this] { finish(helperFailed()); });
  deadline_.start(deadline);
  // Started from the event loop, so that even a helper that cannot be started is reported after
  // the constructor has returned.
  QTimer::singleShot(0, &handlers_, [this, program, arguments] {
    if (!done_) {
      return;  // over already, at a deadline of no time
    }
    if (program.isEmpty()) {
      onError(QProcess::FailedToStart);
    } else {
      process_->start(program, arguments, QIODevice::ReadOnly);
    }
  });
}

CheckProcess::~CheckProcess() {
  done_ = nullptr;
  stop();
}

void CheckProcess::onOutput() {
  if (!done_) {
    return;
  }
  report_ += process_->readAllStandardOutput();
  if (report_.size() > kMaxCheckReportBytes) {
    finish(helperFailed());
  }
}

void CheckProcess::onFinished(int exitCode, QProcess::ExitStatus exitStatus) {
  onOutput();
  if (!done_) {
    return;  // too much output, or the run was already over
  }
  if (exitStatus != QProcess::NormalExit || exitCode != 0) {
    finish(helperFailed());
    return;
  }
  std::optional<CheckOutcome> outcome = readCheckReport(report_, currentVersion_);
  finish(outcome ? std::move(*outcome) : helperFailed());
}

void CheckProcess::onError(QProcess::ProcessError error) {
  // A crash or a broken pipe is followed by finished(), which decides.
  if (error == QProcess::FailedToStart) {
    finish(checkFailed(CheckFailure::CheckerNotStarted));
  }
}

void CheckProcess::finish(CheckOutcome outcome) {
  Done done = std::move(done_);
  done_ = nullptr;
  stop();
  if (done) {
    done(std::move(outcome));
  }
}

void CheckProcess::stop() {
  deadline_.stop();
  if (process_) {
    QObject::disconnect(process_.get(), nullptr, &handlers_, nullptr);
    release(std::move(process_));
  }
}
