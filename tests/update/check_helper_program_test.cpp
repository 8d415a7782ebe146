// The helper program itself: what it writes on standard output for a check, byte for byte, run
// against a server on the loopback address, and how it answers being started wrongly.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include "tests/update/loopback_http_server.h"

namespace {

using namespace std::chrono_literals;

// What a finished helper left behind. An exit code of -1 means that it crashed or had to be
// killed, which no test here expects, so such a run fails its first check.
struct HelperRun {
  int exitCode = -1;
  QByteArray output;
};

// Runs `program` to its end while the event loop serves the test's server.
HelperRun run(const QString& program, const QStringList& arguments) {
  QProcess process;
  // Only standard output is captured; error messages pass through to the test's own output.
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  QDeadlineTimer deadline(20s);
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    // Blocking in waitForFinished() here would stop the event loop, and the helper would wait for
    // an answer the server could not send.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    // Waits for the killed process to end before its QProcess is destroyed.
    process.waitForFinished();
    return {};
  }
  // QProcess::exitCode() is meaningful only after a normal exit.
  const bool exited = process.exitStatus() == QProcess::NormalExit;
  return {exited ? process.exitCode() : -1, process.readAllStandardOutput()};
}

// The test build of the helper, checking `server`'s feed for version 1.1 within `timeout`.
HelperRun checkAgainst(const LoopbackHttpServer& server, std::chrono::milliseconds timeout = 10s) {
  return run(QStringLiteral(PENDULUM_CHECK_HELPER_FOR_TESTS),
             {server.address().toString(), QString::number(timeout.count()), "1.1"});
}

bool waitUntilNoConnection(const LoopbackHttpServer& server) {
  QDeadlineTimer deadline(10s);
  while (server.openConnectionCount() > 0 && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return server.openConnectionCount() == 0;
}

QByteArray report(const QByteArray& lines) {
  return "pendulumware-update-check 1\n" + lines + "end\n";
}

TEST(CheckHelperProgramTest, WritesTheOutcomeAsItsReport) {
  const QByteArray feed = R"({"latestVersion": "1.2",
      "downloadPage": "https://example.org/pendulumware/download?from=1.1",
      "notes": "Faster switching.\n\u00dcber <b>50%</b>"})";
  struct Case {
    const char* what;
    LoopbackHttpServer::Handler handler;
    QByteArray report;
  };
  // 1.1.0 counts as the same version as 1.1. Version 2 is newer, but its http page turns the whole
  // outcome into a failure.
  const std::vector<Case> cases = {
      {"newer", answerWith(httpResponse(200, feed)),
       report("newer 1.2\npage https://example.org/pendulumware/download?from=1.1\n"
              "notes Faster%20switching.%0A%C3%9Cber%20%3Cb%3E50%25%3C%2Fb%3E\n")},
      {"the same version",
       answerWith(
           httpResponse(200, R"({"latestVersion": "1.1.0", "downloadPage": "https://e.org/"})")),
       report("up-to-date\n")},
      {"an error page", answerWith(httpResponse(503, "busy")), report("failed server-error 503\n")},
      {"an http download page",
       answerWith(httpResponse(200, R"({"latestVersion": "2", "downloadPage": "http://e.org/"})")),
       report("failed insecure-download-page\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server(c.handler);
    const HelperRun result = checkAgainst(server);
    // A failed check still exits with 0, because the failure is stated in the report.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, c.report);
  }
}

TEST(CheckHelperProgramTest, StopsAtItsOwnTimeLimit) {
  LoopbackHttpServer server(neverAnswer());
  const HelperRun result = checkAgainst(server, 300ms);
  EXPECT_EQ(result.exitCode, 0);
  // The report counts whole seconds, so 300 ms is written as 1; a timeout of 0 would not be
  // readable.
  EXPECT_EQ(result.output, report("failed timeout 1\n"));
}

// The most memory the helper runs so far have taken, in KiB.
long largestHelperFootprint() {
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  return children.ru_maxrss;
}

// A server that sends headers without end gets no further than one that sends a whole feed: the
// helper gives up once the head passes the feed's limit, and hangs up.
TEST(CheckHelperProgramTest, AnEndlessHeadIsRefusedAsTooLargeWithoutGrowing) {
  LoopbackHttpServer feed(answerWith(httpResponse(200, R"({"latestVersion": "1.1",
      "downloadPage": "https://e.org/"})")));
  ASSERT_EQ(checkAgainst(feed).output, report("up-to-date\n"));
  const long ordinary = largestHelperFootprint();

  constexpr qint64 kMiB = 1 << 20;
  qint64 sent = 0;
  const QByteArray filler = "X-Filler: " + QByteArray(1000, 'x') + "\r\n";
  LoopbackHttpServer headers(streamEndlessly("HTTP/1.1 200 OK\r\n", filler, 300 * kMiB, sent));
  const HelperRun result = checkAgainst(headers);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output.toStdString(), report("failed feed-too-large\n").toStdString());
  EXPECT_TRUE(waitUntilNoConnection(headers));
  // What the connection can hold in its buffers on the way, and nothing like the 300 MiB.
  EXPECT_LT(sent, 32 * kMiB);
  EXPECT_LT(largestHelperFootprint(), ordinary + 16 * 1024) << "KiB";
}

TEST(CheckHelperProgramTest, TheBuiltHelperOfABuildWithoutFeedSaysSo) {
  // sizeof counts the terminating NUL of the literal, so a size of 1 means an empty address.
  if (sizeof(PENDULUM_BUILD_FEED_ADDRESS) > 1) {
    GTEST_SKIP() << "this build has a feed address; the tests contact nothing beyond loopback";
  }
  const HelperRun result = run(QStringLiteral(PENDULUM_CHECK_HELPER), {"1.1"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, report("no-update-source\n"));
}

TEST(CheckHelperProgramTest, AHelperStartedWronglyWritesNothingAndFails) {
  // No version, one argument too many, and two strings that are not version numbers. A nonzero
  // exit with no output keeps these apart from a failed check.
  for (const QStringList& arguments :
       {QStringList(), QStringList{"1.1", "1.2"}, QStringList{"v1.1"}, QStringList{""}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const HelperRun result = run(QStringLiteral(PENDULUM_CHECK_HELPER), arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.output.isEmpty());
  }
}

}  // namespace
