// The program's windows closed by KWin the moment they appear, over and over: a KWin script closes
// every window of the program's as it is added, while the test asks for the preferences window and
// for a switch with nothing tracked (an alert) in turn, over the control channel. Qt 6.4's Wayland
// platform aborts now and then when a window it has just shown is hidden at once
// (EarlyCloseDelay); the program must live through every cycle.

#include <QDBusMessage>

#include "tests/kde/kde_program.h"
#include "tests/kde/kwin_script.h"

namespace kde_test {
namespace {

QString closerScript(platform::ProcessId program) {
  return QStringLiteral(
             "workspace.clientAdded.connect(function (window) {\n"
             "  if (window.pid !== %1)\n"
             "    return;\n"
             "  window.closeWindow();\n"
             "  %2\n"
             "});\n"
             "workspace.clientRemoved.connect(function (window) {\n"
             "  if (window.pid === %1)\n"
             "    %3\n"
             "});\n")
      .arg(program)
      .arg(ScriptReports::reportCall(QStringLiteral("closed")),
           ScriptReports::reportCall(QStringLiteral("gone")));
}

QDBusMessage controlCall(const char* method) {
  return QDBusMessage::createMethodCall(QStringLiteral("io.github.pendulumware.Pendulumware"),
                                        QStringLiteral("/io/github/pendulumware/Pendulumware"),
                                        QStringLiteral("io.github.pendulumware.Pendulumware"),
                                        QString::fromLatin1(method));
}

TEST_F(KdeProgram, LivesThroughItsWindowsClosedTheMomentTheyAppear) {
  startProgram();
  ScriptReports reports;
  ASSERT_TRUE(reports.serve());
  const auto pid = static_cast<platform::ProcessId>(program_.processId());
  ASSERT_EQ(runKwinScript(session_.path("closer.js"), closerScript(pid),
                          QStringLiteral("pendulumware-closer")),
            "");
  auto running = [&] { return program_.state() == QProcess::Running; };
  for (int cycle = 0; cycle < PENDULUM_KDE_INSTANT_CLOSE_CYCLES; ++cycle) {
    const char* asked = cycle % 2 == 0 ? "ShowPreferences" : "Toggle";
    const int closed = reports.count(QStringLiteral("closed"));
    const QDBusMessage answer = callServing(controlCall(asked));
    if (answer.type() != QDBusMessage::ReplyMessage)
      waitUntil([&] { return !running(); }, std::chrono::seconds(3));
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage)
        << "cycle " << cycle << " (" << asked << "): " << answer.errorName().toStdString() << " "
        << answer.errorMessage().toStdString() << "; running " << running() << ", exit "
        << program_.exitStatus() << " " << program_.exitCode() << "\n"
        << program_.readAllStandardError().toStdString();
    // KWin's word that the program has taken the window down, before the next request: an alert
    // asked for while the preferences window is still up would belong to it and go with it,
    // unseen.
    ASSERT_TRUE(waitUntil([&] {
      return (reports.count("closed") > closed && reports.count("gone") == closed + 1) ||
             !running();
    })) << "cycle "
        << cycle << " (" << asked << "): the window was never closed";
    ASSERT_TRUE(running()) << "cycle " << cycle << " (" << asked << "): exit status "
                           << program_.exitCode() << "\n"
                           << program_.readAllStandardError().toStdString();
  }
  EXPECT_TRUE(syncProgram());
}

}  // namespace
}  // namespace kde_test
