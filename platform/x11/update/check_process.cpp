#include "platform/x11/update/check_process.h"

#include "platform/x11/update/check_report.h"

namespace {

// How long a killed helper may take to go; the kernel ends it at once unless it is stuck in a
// system call that cannot be interrupted.
constexpr int kKillWaitMs = 1000;

CheckFailed helperFailed() {
  return checkFailed(CheckFailure::CheckerFailed);
}

}  // namespace

CheckProcess::CheckProcess(const QString& program, const QStringList& arguments,
                           VersionNumber currentVersion, std::chrono::milliseconds deadline,
                           Done done)
    : currentVersion_(std::move(currentVersion)), done_(std::move(done)) {
  // The helper reads nothing from the program; what it says on standard error is for whoever
  // reads the program's.
  process_.setStandardInputFile(QProcess::nullDevice());
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { onOutput(); });
  QObject::connect(&process_, &QProcess::finished,
                   [this](int code, QProcess::ExitStatus status) { onFinished(code, status); });
  QObject::connect(&process_, &QProcess::errorOccurred,
                   [this](QProcess::ProcessError error) { onError(error); });
  deadline_.setSingleShot(true);
  QObject::connect(&deadline_, &QTimer::timeout, [this] { finish(helperFailed()); });
  deadline_.start(deadline);
  if (program.isEmpty()) {
    // Reported from the event loop, as a helper that fails to start is.
    QTimer::singleShot(0, &deadline_, [this] { onError(QProcess::FailedToStart); });
    return;
  }
  process_.start(program, arguments, QIODevice::ReadOnly);
}

CheckProcess::~CheckProcess() {
  done_ = nullptr;
  stop();
}

void CheckProcess::onOutput() {
  if (!done_) {
    return;
  }
  report_ += process_.readAllStandardOutput();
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

// Killing the helper reports its end again; with `done_` cleared first, that report changes
// nothing.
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
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(kKillWaitMs);
  }
}
