// The program's side of a check with fake helpers (shell scripts) in place of the real one: only a
// complete report and a clean exit give an outcome; anything else is a failed check, and a helper
// that is not done when the check ends is killed. Nothing here touches the network.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/update/updater_impl.h"
#include "tests/update/check_test_support.h"
#include "tests/update/recording_update_ui.h"

namespace {

using namespace std::chrono_literals;

constexpr char kReport[] =
    "pendulumware-update-check 1\\n"
    "newer 1.2\\n"
    "page https://example.org/download\\n"
    "notes Faster%%20switching.\\n"  // printf reads %% as %
    "end\\n";

class CheckProcessTest : public ::testing::Test {
 protected:
  // The component with a fake helper: `script` run by sh, with the running version as $1. The
  // script finds the file to write its process id to in $PID_FILE.
  std::unique_ptr<UpdaterController::Impl> updaterRunning(const QString& script) {
    qputenv("PID_FILE", pidFile().toLocal8Bit());
    UpdaterSettings settings;
    settings.currentVersion = QStringLiteral("1.1");
    settings.checkProgram = QStringLiteral("/bin/sh");
    settings.checkArguments = {QStringLiteral("-c"), script, QStringLiteral("fake-helper")};
    return updaterWith(std::move(settings));
  }

  std::unique_ptr<UpdaterController::Impl> updaterWith(UpdaterSettings settings) {
    settings.checkDeadline = deadline;
    settings.progressDelay = 0ms;
    settings.ui = ui;
    settings.openInBrowser = [](const QUrl&) { return true; };
    return std::make_unique<UpdaterController::Impl>(std::move(settings));
  }

  CheckOutcome check(UpdaterController::Impl& updater) {
    updater.checkForUpdates();
    EXPECT_TRUE(waitUntil([&] { return !ui->outcomes.empty(); }));
    EXPECT_FALSE(ui->progressOpen);
    return ui->outcomes.empty() ? CheckOutcome(NoUpdateSource{}) : ui->outcomes.back();
  }

  QString pidFile() const { return folder.filePath(QStringLiteral("helper.pid")); }

  // The fake helper's process id, once it has written it.
  pid_t helperPid() {
    QFile file(pidFile());
    if (!waitUntil([&] { return file.exists() && file.size() > 0; }) ||
        !file.open(QIODevice::ReadOnly)) {
      return -1;
    }
    return static_cast<pid_t>(file.readAll().trimmed().toInt());
  }

  // Waits until process `pid` has ended and been reaped, the event loop running meanwhile.
  static bool goesAway(pid_t pid) {
    return pid > 0 && waitUntil([pid] { return kill(pid, 0) != 0 && errno == ESRCH; });
  }

  QTemporaryDir folder;
  std::chrono::milliseconds deadline = 1min;
  std::shared_ptr<RecordingUpdateUi> ui = std::make_shared<RecordingUpdateUi>();
};

TEST_F(CheckProcessTest, AReportAndACleanExitGiveTheOutcomeItStates) {
  // The helper is given the running version.
  auto updater = updaterRunning(QStringLiteral("[ \"$1\" = 1.1 ] && printf '%1'").arg(kReport));
  const CheckOutcome outcome = check(*updater);
  ASSERT_TRUE(std::holds_alternative<NewerVersionAvailable>(outcome));
  const auto& newer = std::get<NewerVersionAvailable>(outcome);
  EXPECT_EQ(newer.version, "1.2");
  EXPECT_EQ(newer.currentVersion, "1.1");
  EXPECT_EQ(newer.notes, "Faster switching.");
  EXPECT_EQ(newer.downloadPage, QUrl("https://example.org/download"));
}

TEST_F(CheckProcessTest, AHelperThatMisbehavesGivesAFailedCheckAndIsGoneAfterwards) {
  struct Case {
    const char* what;
    QString script;
  };
  const QString report = QStringLiteral("printf '%1'; ").arg(kReport);
  const QString pid = QStringLiteral("echo $$ > \"$PID_FILE\"; ");
  const std::vector<Case> cases = {
      {"prints garbage", pid + "echo hello"},
      {"prints nothing", pid + "exit 0"},
      {"prints half a report", pid + "printf 'pendulumware-update-check 1\\nup-to-date\\n'"},
      // Only the size limit ends it: the deadline is a minute away.
      {"prints without end", pid + "exec yes pendulumware-update-check 1"},
      {"crashes after its report", pid + report + "kill -SEGV $$"},
      {"exits with a failure after its report", pid + report + "exit 3"},
      {"is killed by a signal", pid + "kill -KILL $$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(pidFile());
    ui->outcomes.clear();
    auto updater = updaterRunning(c.script);
    const CheckOutcome outcome = check(*updater);
    EXPECT_EQ(failureOf(outcome), CheckFailure::CheckerFailed);
    EXPECT_EQ(std::get<CheckFailed>(outcome).reason, "The check for updates failed.");
    EXPECT_TRUE(goesAway(helperPid()));
  }
}

TEST_F(CheckProcessTest, AHelperThatHangsIsKilledAtTheDeadline) {
  deadline = 300ms;
  const QString pid = QStringLiteral("echo $$ > \"$PID_FILE\"; ");
  for (const QString& script :
       {pid + "exec sleep 600", pid + QStringLiteral("printf '%1'; exec sleep 600").arg(kReport)}) {
    SCOPED_TRACE(script.toStdString());
    QFile::remove(pidFile());
    ui->outcomes.clear();
    auto updater = updaterRunning(script);
    EXPECT_EQ(failureOf(check(*updater)), CheckFailure::CheckerFailed);
    EXPECT_TRUE(goesAway(helperPid()));
  }
}

TEST_F(CheckProcessTest, CancellingOrGoingAwayKillsTheHelperWithoutAnOutcome) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "component destroyed");
    QFile::remove(pidFile());
    auto updater = updaterRunning(QStringLiteral("echo $$ > \"$PID_FILE\"; exec sleep 600"));
    updater->checkForUpdates();
    const pid_t helper = helperPid();
    ASSERT_GT(helper, 0);
    ASSERT_TRUE(waitUntil([&] { return ui->progressOpen; }));
    if (cancel) {
      ui->pressCancel();
    } else {
      updater.reset();
    }
    EXPECT_TRUE(goesAway(helper));
    EXPECT_TRUE(ui->outcomes.empty());
  }
}

TEST_F(CheckProcessTest, AHelperThatIsMissingOrCannotRunIsReported) {
  ASSERT_TRUE(folder.isValid());
  const QString notExecutable = folder.filePath(QStringLiteral("pendulumware-update-check"));
  QFile file(notExecutable);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\nprintf 'pendulumware-update-check 1\\nup-to-date\\nend\\n'\n");
  file.close();
  for (const QString& program :
       {QString(), folder.filePath(QStringLiteral("missing")), notExecutable, folder.path()}) {
    SCOPED_TRACE(program.toStdString());
    ui->outcomes.clear();
    UpdaterSettings settings;
    settings.currentVersion = QStringLiteral("1.1");
    settings.checkProgram = program;
    const CheckOutcome outcome = check(*updaterWith(std::move(settings)));
    EXPECT_EQ(failureOf(outcome), CheckFailure::CheckerNotStarted);
  }
}

}  // namespace
