// The program's Sync call on the session bus: answered only after the activations KWin reported
// before it, which is what a test driving the program waits on before each shortcut press.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include "platform/kde/program_sync.h"
#include "tests/kde/kde_fixture.h"

namespace kde_test {
namespace {

TEST_F(KdeDesktop, ASyncIsAnsweredAfterTheActivationsReportedBeforeIt) {
  TestWindows* a = startApplication("a");
  TestWindows* b = startApplication("b");
  ASSERT_TRUE(a && b);
  platform::ProcessId lastReported = 0;
  windows_->observeActivations(
      [&lastReported](const platform::Activation& application) { lastReported = application.pid; });
  kde::ProgramSync sync(*windows_);
  // Another connection asks, as another process would.
  QDBusConnection caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "caller");
  ASSERT_TRUE(caller.isConnected());
  const QDBusMessage call =
      QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(),
                                     kde::kProgramSyncPath, kde::kProgramSyncInterface, "Sync");

  for (int round = 0; round < 20; ++round) {
    TestWindows* expected = round % 2 == 0 ? a : b;
    ASSERT_TRUE(windows_->activateApplication(expected->pid()));
    QDBusPendingCallWatcher answer(caller.asyncCall(call));
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    ASSERT_FALSE(answer.isError()) << answer.error().message().toStdString();
    ASSERT_EQ(lastReported, expected->pid()) << "round " << round;
  }
  QDBusConnection::disconnectFromBus("caller");
}

}  // namespace
}  // namespace kde_test
