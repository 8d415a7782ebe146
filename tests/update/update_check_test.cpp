// Whole checks, from the user's request through the helper program to the outcome, against a
// server on the loopback address.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSslSocket>

#include "platform/qt/update/updater_impl.h"
#include "tests/update/check_test_support.h"
#include "tests/update/gzip_body.h"
#include "tests/update/loopback_http_server.h"
#include "tests/update/recording_update_ui.h"

namespace {

using namespace std::chrono_literals;

// The arguments are pasted into the JSON unescaped, so they must not contain quotes or backslashes
// that would break the string.
QByteArray feed(const QByteArray& version,
                const QByteArray& page = "https://example.org/pendulumware/download") {
  return R"({"latestVersion": ")" + version + R"(", "downloadPage": ")" + page +
         R"(", "notes": "Faster switching."})";
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  // The component, running the helper against `feedAddress` with the fixture's time limit.
  std::unique_ptr<UpdaterController::Impl> updaterFor(const QUrl& feedAddress,
                                                      const QString& currentVersion = "1.1") {
    UpdaterSettings settings;
    settings.currentVersion = currentVersion;
    settings.checkProgram = QStringLiteral(PENDULUM_CHECK_HELPER_FOR_TESTS);
    settings.checkArguments = {QString::fromUtf8(feedAddress.toEncoded()),
                               QString::number(timeout.count())};
    // Ten seconds more than the limit handed to the helper, so the helper's own timeout is
    // reported first: a timeout of 300 ms gives a deadline of 10.3 s.
    settings.checkDeadline = timeout + 10s;
    settings.progressDelay = progressDelay;
    settings.ui = ui;
    // Captures the fixture, so an updater must not outlive the test. The result is read at the
    // moment of opening, which lets a test simulate a browser that fails.
    settings.openInBrowser = [this](const QUrl& page) {
      opened.push_back(page);
      return browserWorks;
    };
    return std::make_unique<UpdaterController::Impl>(std::move(settings));
  }

  // Asks for a check and returns its outcome once the user has been shown it and has answered.
  CheckOutcome check(UpdaterController::Impl& updater) {
    const std::size_t before = ui->outcomes.size();
    updater.checkForUpdates();
    EXPECT_TRUE(waitUntil([&] { return ui->outcomes.size() > before && !ui->outcomeOpen; }));
    EXPECT_FALSE(ui->progressOpen);
    return ui->outcomes.empty() ? CheckOutcome(NoUpdateSource{}) : ui->outcomes.back();
  }

  // The updater is a temporary that lives until the outcome has been copied out, so each call uses
  // a fresh one and nothing of it remains when the caller looks at the server.
  CheckOutcome checkAgainst(LoopbackHttpServer& server, const QString& currentVersion = "1.1") {
    return check(*updaterFor(server.address(), currentVersion));
  }

  std::chrono::milliseconds timeout = 10s;
  // Zero lets the progress window come up at once. Tests that expect no window raise this to a
  // minute, far longer than their checks take.
  std::chrono::milliseconds progressDelay = 0ms;
  std::shared_ptr<RecordingUpdateUi> ui = std::make_shared<RecordingUpdateUi>();
  std::vector<QUrl> opened;
  bool browserWorks = true;
};

TEST_F(UpdateCheckTest, OffersTheFeedVersionOnlyWhenItIsNewer) {
  struct Case {
    const char* running;
    const char* latest;
    bool newer;
  };
  for (const Case& c :
       {Case{"1.1", "1.2", true}, Case{"1.1", "1.1", false}, Case{"1.1", "1.0", false},
        Case{"1.9", "1.10", true}, Case{"1.1", "1.1.0", false}, Case{"1.1.0", "1.1", false},
        Case{"1.1", "1.1.1", true}, Case{"1.1", "2", true}}) {
    SCOPED_TRACE(std::string("running ") + c.running + ", feed " + c.latest);
    LoopbackHttpServer server(answerWith(httpResponse(200, feed(c.latest))));
    const CheckOutcome outcome = checkAgainst(server, c.running);
    EXPECT_EQ(std::holds_alternative<NewerVersionAvailable>(outcome), c.newer);
    EXPECT_EQ(std::holds_alternative<UpToDate>(outcome), !c.newer);
    EXPECT_EQ(server.requestCount(), 1);
  }
}

// Runs two checks on one updater, so the request and progress counts at the end are totals over
// both. The first is dismissed and must leave the list of opened pages empty.
TEST_F(UpdateCheckTest, DownloadOpensTheFeedsPageAndLaterOpensNothing) {
  LoopbackHttpServer server(answerWith(httpResponse(200, feed("1.2"))));
  auto updater = updaterFor(server.address());
  ui->answer = OutcomeChoice::Dismiss;
  const CheckOutcome first = check(*updater);
  ASSERT_TRUE(std::holds_alternative<NewerVersionAvailable>(first));
  const auto& newer = std::get<NewerVersionAvailable>(first);
  EXPECT_EQ(newer.version, "1.2");
  EXPECT_EQ(newer.currentVersion, "1.1");
  EXPECT_EQ(newer.notes, "Faster switching.");
  EXPECT_TRUE(opened.empty());

  ui->answer = OutcomeChoice::Download;
  check(*updater);
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://example.org/pendulumware/download")});
  EXPECT_EQ(server.requestCount(), 2);
  EXPECT_EQ(ui->progressShown, 2);
}

TEST_F(UpdateCheckTest, ABrowserThatCannotOpenThePageIsReported) {
  LoopbackHttpServer server(answerWith(httpResponse(200, feed("1.2"))));
  browserWorks = false;
  ui->answer = OutcomeChoice::Download;
  checkAgainst(server);
  // The offer comes first, at index 0; the failed attempt to open its page is then shown as a
  // second outcome.
  ASSERT_EQ(ui->outcomes.size(), 2u);
  EXPECT_EQ(failureOf(ui->outcomes[1]), CheckFailure::DownloadPageNotOpened);
}

TEST_F(UpdateCheckTest, BadAnswersEndInAFailureWithTheirReason) {
  // One byte more than 64 KiB, so the body is over the limit whatever the feed in front of it
  // adds.
  const QByteArray oversized(64 * 1024 + 1, ' ');
  const QByteArray chunkedHead =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
  // The size line is hexadecimal: 80 * 1024 = 81920 is written as 14000. No closing zero-size
  // chunk follows, so the response never completes and its 80 KiB have to be refused while it is
  // still running.
  const QByteArray bigChunk =
      QByteArray::number(80 * 1024, 16) + "\r\n" + QByteArray(80 * 1024, ' ') + "\r\n";
  struct Case {
    const char* what;
    LoopbackHttpServer::Handler handler;
    CheckFailure failure;
  };
  // In the "announced too large" case the one-byte body has its Content-Length changed from 1 to
  // 9000000. Only that one byte is sent and the line stays open, so the header alone has to cause
  // the refusal; waiting for the body would end in a timeout instead.
  const std::vector<Case> cases = {
      {"not JSON", answerWith(httpResponse(200, "<html>hello</html>")),
       CheckFailure::MalformedFeed},
      {"empty body", answerWith(httpResponse(200, "")), CheckFailure::MalformedFeed},
      {"version not numeric", answerWith(httpResponse(200, feed("latest"))),
       CheckFailure::MalformedFeed},
      {"download page over http",
       answerWith(httpResponse(200, feed("1.2", "http://example.org/download"))),
       CheckFailure::InsecureDownloadPage},
      {"download page a script", answerWith(httpResponse(200, feed("1.2", "javascript:x()"))),
       CheckFailure::InsecureDownloadPage},
      {"announced too large",
       sendAndHang(httpResponse(200, "{").replace("Length: 1", "Length: 9000000")),
       CheckFailure::FeedTooLarge},
      {"too large", answerWith(httpResponse(200, feed("1.2") + oversized)),
       CheckFailure::FeedTooLarge},
      // Refused as soon as the limit is passed, not when the server is done.
      {"streaming past the limit", sendAndHang(chunkedHead + bigChunk), CheckFailure::FeedTooLarge},
      {"not found", answerWith(httpResponse(404, "gone")), CheckFailure::ServerError},
      {"server error", answerWith(httpResponse(500, feed("1.2"))), CheckFailure::ServerError},
      {"hangs up", [](QTcpSocket& client, const QByteArray&) { client.abort(); },
       CheckFailure::NoConnection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server(c.handler);
    const CheckOutcome outcome = checkAgainst(server);
    EXPECT_EQ(failureOf(outcome), c.failure);
    if (const auto* failed = std::get_if<CheckFailed>(&outcome)) {
      // The reason must be a single non-empty line, whichever failure it describes.
      EXPECT_FALSE(failed->reason.isEmpty());
      EXPECT_FALSE(failed->reason.contains('\n'));
    }
    // The handlers that hang never close their side, so for them a count of zero shows that the
    // client has let go of the connection.
    EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
  }
}

// A compressed answer is measured by what it inflates to, and refused once that passes the limit.
TEST_F(UpdateCheckTest, CompressedAnswersAreMeasuredInflated) {
  const QByteArray gzip = "Content-Encoding: gzip\r\n";
  struct Case {
    const char* what;
    LoopbackHttpServer::Handler handler;
    // Empty when the check should succeed, which here means UpToDate, as those feeds carry the
    // running version 1.1.
    std::optional<CheckFailure> failure;
  };
  // The shortened gzip body keeps 20 bytes, the 10-byte gzip header and a little data. Its
  // Content-Length matches those 20 bytes, so the HTTP response is complete and only the
  // compressed stream is broken. The "br" case sends a plain, valid feed under that label, so it
  // would pass if the header were ignored.
  const std::vector<Case> cases = {
      // A few KiB on the wire; the server keeps the line open, so only the limit can end it.
      {"16 MiB bomb", sendAndHang(httpResponse(200, gzippedSpaces(16 << 20), gzip)),
       CheckFailure::FeedTooLarge},
      {"256 MiB bomb", sendAndHang(httpResponse(200, gzippedSpaces(256 << 20), gzip)),
       CheckFailure::FeedTooLarge},
      {"compressed feed", answerWith(httpResponse(200, gzipped(feed("1.1")), gzip)), std::nullopt},
      {"compressed feed cut short",
       answerWith(httpResponse(200, gzipped(feed("1.1")).left(20), gzip)),
       CheckFailure::MalformedFeed},
      {"an encoding it does not read",
       answerWith(httpResponse(200, feed("1.1"), "Content-Encoding: br\r\n")),
       CheckFailure::MalformedFeed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server(c.handler);
    const CheckOutcome outcome = checkAgainst(server);
    EXPECT_EQ(failureOf(outcome), c.failure);
    EXPECT_EQ(std::holds_alternative<UpToDate>(outcome), !c.failure.has_value());
    EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
  }
}

TEST_F(UpdateCheckTest, AsksForTheFeedUncompressed) {
  QByteArray request;
  // Wraps answerWith to keep a copy of the head. The string is declared before the server, so it
  // outlives the handler that refers to it.
  LoopbackHttpServer server([&](QTcpSocket& client, const QByteArray& head) {
    request = head;
    answerWith(httpResponse(200, feed("1.1")))(client, head);
  });
  checkAgainst(server);
  // The recorded head lacks the blank line that ended it, so a header in last place has no
  // trailing line break. Matching from the preceding line break rules out a longer header name
  // that merely ends the same way.
  EXPECT_TRUE(request.contains("\r\nAccept-Encoding: identity\r\n") ||
              request.endsWith("\r\nAccept-Encoding: identity"))
      << request.toStdString();
}

TEST_F(UpdateCheckTest, AFeedOfExactlyTheLimitIsRead) {
  QByteArray body = feed("1.1");
  // Trailing spaces are allowed after a JSON value, so padding to 65536 bytes leaves the feed
  // valid. With the "too large" case above, this pins the limit as inclusive.
  body += QByteArray(64 * 1024 - body.size(), ' ');
  LoopbackHttpServer server(answerWith(httpResponse(200, body)));
  EXPECT_TRUE(std::holds_alternative<UpToDate>(checkAgainst(server)));
}

TEST_F(UpdateCheckTest, ServerErrorsNameTheirStatus) {
  LoopbackHttpServer server(answerWith(httpResponse(503, "busy")));
  const CheckOutcome outcome = checkAgainst(server);
  ASSERT_EQ(failureOf(outcome), CheckFailure::ServerError);
  // The status has to reach the text shown to the user, not just select the kind of failure.
  EXPECT_TRUE(std::get<CheckFailed>(outcome).reason.contains("503"));
}

TEST_F(UpdateCheckTest, ARedirectToPlainHttpIsRefused) {
  LoopbackHttpServer target(answerWith(httpResponse(200, feed("1.2"))));
  LoopbackHttpServer server(redirectTo(target.address().toEncoded()));
  EXPECT_EQ(failureOf(checkAgainst(server)), CheckFailure::InsecureRedirect);
  EXPECT_EQ(target.connectionCount(), 0);
}

// Schemes other than HTTP and HTTPS get the same failure as a redirect to plain HTTP, not a
// generic network error.
TEST_F(UpdateCheckTest, RedirectsAwayFromTheWebAreReportedAsNotSecure) {
  for (const char* target :
       {"file:///etc/passwd", "ftp://127.0.0.1/feed.json", "data:application/json,{}"}) {
    SCOPED_TRACE(target);
    LoopbackHttpServer server(redirectTo(target));
    EXPECT_EQ(failureOf(checkAgainst(server)), CheckFailure::InsecureRedirect);
  }
}

TEST_F(UpdateCheckTest, ARedirectToHttpsIsFollowed) {
  if (!QSslSocket::supportsSsl()) {
    GTEST_SKIP() << "no TLS backend";
  }
  // The target speaks no TLS, so the check fails, but only after following the redirect.
  LoopbackHttpServer target(neverAnswer());
  const QByteArray secure = "https://127.0.0.1:" + QByteArray::number(target.port()) + "/feed";
  LoopbackHttpServer server(redirectTo(secure));
  const CheckOutcome outcome = checkAgainst(server);
  EXPECT_NE(failureOf(outcome), CheckFailure::InsecureRedirect);
  EXPECT_TRUE(failureOf(outcome).has_value());
  // Counts connections, not requests, because no HTTP head ever arrives at the target.
  EXPECT_EQ(target.connectionCount(), 1);
}

// Over TLS with the test certificate, as a redirect may only go to https: each hop at /hop/N sends
// the check on to /hop/N+1 until the last, which answers with the feed.
TEST_F(UpdateCheckTest, RedirectsAreFollowedFiveTimesAndNoMore) {
  if (!QSslSocket::supportsSsl()) {
    GTEST_SKIP() << "no TLS backend";
  }
  qputenv("PENDULUM_TEST_TRUSTED_CERTIFICATE", loopbackCertificatePath().toLocal8Bit());
  const auto hops = [](int redirects) {
    return [redirects](QTcpSocket& client, const QByteArray& head) {
      const int hop = head.mid(head.indexOf("/hop/") + 5).split(' ').value(0).toInt();
      if (hop < redirects) {
        redirectTo("/hop/" + QByteArray::number(hop + 1))(client, head);
      } else {
        answerWith(httpResponse(200, feed("1.1")))(client, head);
      }
    };
  };
  struct Case {
    const char* what;
    LoopbackHttpServer::Handler handler;
    int requests;
    std::optional<CheckFailure> failure;
  };
  const Case cases[] = {
      {"five redirects", hops(5), 6, std::nullopt},
      {"six redirects", hops(6), 6, CheckFailure::TooManyRedirects},
      {"a redirect to itself", redirectTo("/hop/0"), 6, CheckFailure::TooManyRedirects},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackHttpServer server(c.handler, LoopbackHttpServer::Transport::Tls);
    const CheckOutcome outcome = check(*updaterFor(server.address("/hop/0")));
    EXPECT_EQ(failureOf(outcome), c.failure);
    EXPECT_EQ(server.requestCount(), c.requests);
    if (c.failure) {
      EXPECT_EQ(std::get<CheckFailed>(outcome).reason,
                "The update server redirected too many times.");
    }
  }
}

// The check makes its own connections: a certificate nobody vouches for, or one for another
// host, still ends it before anything is asked.
TEST_F(UpdateCheckTest, AServerWhoseCertificateDoesNotHoldIsRefused) {
  if (!QSslSocket::supportsSsl()) {
    GTEST_SKIP() << "no TLS backend";
  }
  struct Case {
    const char* what;
    bool trusted;
    QString host;
  };
  for (const Case& c : {Case{"a certificate nobody vouches for", false, "127.0.0.1"},
                        Case{"a certificate for another host", true, "localhost"}}) {
    SCOPED_TRACE(c.what);
    if (c.trusted) {
      qputenv("PENDULUM_TEST_TRUSTED_CERTIFICATE", loopbackCertificatePath().toLocal8Bit());
    }
    LoopbackHttpServer server(answerWith(httpResponse(200, feed("1.2"))),
                              LoopbackHttpServer::Transport::Tls);
    QUrl address = server.address();
    address.setHost(c.host);
    EXPECT_EQ(failureOf(check(*updaterFor(address))), CheckFailure::SecureConnectionFailed);
    EXPECT_EQ(server.requestCount(), 0);
  }
}

TEST_F(UpdateCheckTest, CancelStopsTheCheckWithoutAnOutcome) {
  LoopbackHttpServer server(neverAnswer());
  auto updater = updaterFor(server.address());
  updater->checkForUpdates();
  // Waits until the request has reached the server, so that the cancel hits a check that is really
  // under way.
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
  EXPECT_TRUE(ui->progressOpen);

  ui->pressCancel();
  // Checked without running the event loop: the window has to close within the cancel itself. The
  // connection may take longer to go, hence the wait that follows.
  EXPECT_FALSE(ui->progressOpen);
  EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
  EXPECT_TRUE(ui->outcomes.empty());

  // The next request is a new check.
  updater->checkForUpdates();
  EXPECT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));
  EXPECT_EQ(ui->progressShown, 2);
  EXPECT_EQ(ui->broughtForward, 0);
}

TEST_F(UpdateCheckTest, AServerThatNeverAnswersTimesOut) {
  // Has to precede checkAgainst, which builds the updater and copies the limit into its arguments.
  timeout = 300ms;
  LoopbackHttpServer server(neverAnswer());
  const CheckOutcome outcome = checkAgainst(server);
  EXPECT_EQ(failureOf(outcome), CheckFailure::Timeout);
  // The server keeps its side open, so the client must be the one to hang up after the timeout.
  EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
}

TEST_F(UpdateCheckTest, TheTimeoutIsStatedInSeconds) {
  EXPECT_EQ(timedOut(15s).reason, "The update server did not answer within 15 s.");
}

// The second request is handled within the call, so its effect is checked at once. The connection
// count is read last, after the cancel, to show that no second check was started along the way.
TEST_F(UpdateCheckTest, ASecondRequestBringsTheRunningCheckForward) {
  LoopbackHttpServer server(neverAnswer());
  auto updater = updaterFor(server.address());
  updater->checkForUpdates();
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
  updater->checkForUpdates();
  EXPECT_EQ(ui->broughtForward, 1);
  EXPECT_EQ(ui->progressShown, 1);
  ui->pressCancel();
  EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
  EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(UpdateCheckTest, ASecondRequestBeforeTheProgressWindowCameUpShowsIt) {
  // With a minute's delay the window cannot come up by itself during the test. The second request
  // therefore shows it early, and only the third, which finds it open, brings it forward.
  progressDelay = 1min;
  LoopbackHttpServer server(neverAnswer());
  auto updater = updaterFor(server.address());
  updater->checkForUpdates();
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
  EXPECT_EQ(ui->progressShown, 0);
  updater->checkForUpdates();
  EXPECT_EQ(ui->progressShown, 1);
  EXPECT_EQ(ui->broughtForward, 0);
  updater->checkForUpdates();
  EXPECT_EQ(ui->broughtForward, 1);
  ui->pressCancel();
  EXPECT_TRUE(waitUntil([&] { return server.openConnectionCount() == 0; }));
}

TEST_F(UpdateCheckTest, ARequestWhileTheOutcomeIsOpenBringsItForward) {
  LoopbackHttpServer server(answerWith(httpResponse(200, feed("1.1"))));
  auto updater = updaterFor(server.address());
  // Runs inside showOutcome, after the outcome is recorded and before the answer is returned, so
  // the request re-enters the updater while its dialog is still open. A new check would show up as
  // a second outcome or a second server request.
  ui->whileOutcomeOpen = [&] { updater->checkForUpdates(); };
  check(*updater);
  EXPECT_EQ(ui->broughtForward, 1);
  EXPECT_EQ(ui->outcomes.size(), 1u);
  EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(UpdateCheckTest, NoServerListeningMeansNoConnection) {
  quint16 closedPort = 0;
  {
    // Borrows a port number from the system, then destroys the server at the end of the block so
    // that nothing listens there.
    LoopbackHttpServer server(neverAnswer());
    closedPort = server.port();
  }
  const QUrl address(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(closedPort));
  EXPECT_EQ(failureOf(check(*updaterFor(address))), CheckFailure::NoConnection);
}

TEST_F(UpdateCheckTest, ABuildWithoutFeedSaysSoWithoutContactingAnyone) {
  progressDelay = 1min;  // a quick answer shows no progress window
  const CheckOutcome outcome = check(*updaterFor(QUrl()));
  EXPECT_TRUE(std::holds_alternative<NoUpdateSource>(outcome));
  EXPECT_EQ(ui->progressShown, 0);
}

TEST_F(UpdateCheckTest, FeedAddressesThatAreNotHttpsAreNotFetched) {
  progressDelay = 1min;
  LoopbackHttpServer server(answerWith(httpResponse(200, feed("1.2"))));
  const QString port = QString::number(server.port());
  for (const QString& address :
       {"ftp://127.0.0.1:" + port + "/feed.json", "http://localhost:" + port + "/feed.json",
        QStringLiteral("file:///etc/hosts")}) {
    SCOPED_TRACE(address.toStdString());
    EXPECT_EQ(failureOf(check(*updaterFor(QUrl(address)))), CheckFailure::InsecureFeedAddress);
  }
  EXPECT_EQ(server.connectionCount(), 0);
  EXPECT_EQ(ui->progressShown, 0);
}

TEST_F(UpdateCheckTest, CreatingTheUpdaterContactsNobody) {
  LoopbackHttpServer server(answerWith(httpResponse(200, feed("1.2"))));
  auto updater = updaterFor(server.address());
  // Gives anything the constructor might have queued a chance to run before the check starts.
  QCoreApplication::processEvents();
  check(*updater);
  // The one connection is the check's: creating the updater made none of its own.
  EXPECT_EQ(server.connectionCount(), 1);
}

}  // namespace
