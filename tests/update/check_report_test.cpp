// The report between the helper program and the program: every outcome survives the trip, and
// nothing but the documented forms is read.
#include "platform/qt/update/check_report.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The running version that reports are read against. A report doesn't carry it, so the reader
// takes both the comparison and the outcome's currentVersion from here.
const VersionNumber kCurrent = *VersionNumber::parse("1.1");

// Puts the header and the end line around `lines`, which must bring their own line breaks.
QByteArray report(const QByteArray& lines) {
  return "pendulumware-update-check 1\n" + lines + "end\n";
}

// Serves both as the exact text expected from the writer and as the base that paddedTo()
// lengthens.
const QByteArray kNewer =
    report("newer 1.2\npage https://example.org/download\nnotes Faster%20switching.\n");

// Compares outcomes field by field, the failure's reason and detail included. The index check
// comes first because std::get throws when the other variant holds a different alternative.
bool sameOutcome(const CheckOutcome& a, const CheckOutcome& b) {
  if (a.index() != b.index()) {
    return false;
  }
  if (const auto* newer = std::get_if<NewerVersionAvailable>(&a)) {
    const auto& other = std::get<NewerVersionAvailable>(b);
    return newer->version == other.version && newer->currentVersion == other.currentVersion &&
           newer->notes == other.notes && newer->downloadPage == other.downloadPage;
  }
  if (const auto* upToDate = std::get_if<UpToDate>(&a)) {
    return upToDate->currentVersion == std::get<UpToDate>(b).currentVersion;
  }
  if (const auto* failed = std::get_if<CheckFailed>(&a)) {
    const auto& other = std::get<CheckFailed>(b);
    return failed->failure == other.failure && failed->reason == other.reason &&
           failed->detail == other.detail;
  }
  // Outcomes without fields, such as NoUpdateSource, are equal once their indexes match.
  return true;
}

TEST(CheckReportTest, EveryOutcomeACheckHasIsReadBackAsWritten) {
  const std::vector<CheckOutcome> outcomes = {
      NewerVersionAvailable{"1.2", "1.1", "Faster switching.", QUrl("https://example.org/get")},
      NewerVersionAvailable{"1.10.3", "1.1", "", QUrl("https://example.org/get?v=1.10.3#top")},
      // Line breaks, markup, characters beyond ASCII, a byte order mark and a NUL in the notes; a
      // page with a space, an international host and a query.
      NewerVersionAvailable{
          "2", "1.1",
          QString::fromUtf8(
              "\xef\xbb\xbfLine\nnext\r\n<b>%41</b> \xc3\x9c\xe2\x82\xac\xf0\x9f\x98\x80") +
              QChar(0),
          QUrl(QString::fromUtf8("https://b\xc3\xbc"
                                 "cher.example/a b?q=\xc3\xa4&x=%2F"))},
      UpToDate{"1.1"},
      NoUpdateSource{},
      checkFailed(CheckFailure::NoConnection),
      checkFailed(CheckFailure::MalformedFeed),
      checkFailed(CheckFailure::FeedTooLarge),
      checkFailed(CheckFailure::InsecureFeedAddress),
      checkFailed(CheckFailure::InsecureRedirect),
      checkFailed(CheckFailure::TooManyRedirects),
      checkFailed(CheckFailure::InsecureDownloadPage),
      checkFailed(CheckFailure::SecureConnectionFailed),
      timedOut(15s),
      timedOut(300ms),
      serverError(503),
      serverError(0),
  };
  for (const CheckOutcome& outcome : outcomes) {
    const QByteArray written = writeCheckReport(outcome);
    SCOPED_TRACE(written.toStdString());
    const auto read = readCheckReport(written, kCurrent);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(sameOutcome(*read, outcome));
  }
}

// Pins the exact bytes. The round trip above would still pass if writer and reader changed in the
// same way, but a helper and a program built apart would then no longer understand each other.
TEST(CheckReportTest, TheFormsAreTheDocumentedOnes) {
  EXPECT_EQ(writeCheckReport(NewerVersionAvailable{"1.2", "1.1", "Faster switching.",
                                                   QUrl("https://example.org/download")}),
            kNewer);
  EXPECT_EQ(writeCheckReport(UpToDate{"1.1"}), report("up-to-date\n"));
  EXPECT_EQ(writeCheckReport(NoUpdateSource{}), report("no-update-source\n"));
  EXPECT_EQ(writeCheckReport(timedOut(15s)), report("failed timeout 15\n"));
  EXPECT_EQ(writeCheckReport(serverError(404)), report("failed server-error 404\n"));
  EXPECT_EQ(writeCheckReport(checkFailed(CheckFailure::InsecureRedirect)),
            report("failed insecure-redirect\n"));
}

TEST(CheckReportTest, FailuresOnlyTheProgramMeetsHaveNoReport) {
  for (CheckFailure failure : {CheckFailure::DownloadPageNotOpened, CheckFailure::CheckerNotStarted,
                               CheckFailure::CheckerFailed}) {
    // The writer answers with an empty array, which the reader refuses like any incomplete report.
    EXPECT_TRUE(writeCheckReport(checkFailed(failure)).isEmpty());
    EXPECT_FALSE(readCheckReport(writeCheckReport(checkFailed(failure)), kCurrent).has_value());
  }
  // Names spelled in the style of the valid ones must be refused too, so a helper can't claim a
  // failure that belongs to the program.
  for (const char* name : {"download-page-not-opened", "checker-not-started", "checker-failed"}) {
    EXPECT_FALSE(readCheckReport(report("failed " + QByteArray(name) + "\n"), kCurrent)) << name;
  }
}

TEST(CheckReportTest, AnythingElseIsNotRead) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  // Most cases spoil one detail of a valid report. The NUL case passes its length, 10 letters plus
  // NUL and line break, because the constructor would otherwise stop at the NUL. Versions must be
  // above kCurrent, so 1.1 and 1.0.9 both fail. Notes have a single accepted spelling: %41 is
  // refused because A needs no escape, and hex digits must be upper case. %C3 is the first byte of
  // a two-byte character, and %ED%A0%80 would decode to the surrogate U+D800, which UTF-8 doesn't
  // allow.
  const std::vector<Case> cases = {
      {"nothing", ""},
      {"garbage", "hello\n"},
      {"only the header", "pendulumware-update-check 1\n"},
      {"no end", "pendulumware-update-check 1\nup-to-date\n"},
      {"no last line break", report("up-to-date\n").chopped(1)},
      {"no outcome", report("")},
      {"a later format", "pendulumware-update-check 2\nup-to-date\nend\n"},
      {"another program", "other-update-check 1\nup-to-date\nend\n"},
      {"more after the end", report("up-to-date\n") + "end\n"},
      {"two outcomes", report("up-to-date\nno-update-source\n")},
      {"an outcome with an argument", report("up-to-date 1.2\n")},
      {"an unknown outcome", report("maybe\n")},
      {"carriage returns", report("up-to-date\n").replace("\n", "\r\n")},
      {"a tab", report("failed\tno-connection\n")},
      {"two spaces", report("failed  no-connection\n")},
      {"a trailing space", report("up-to-date \n")},
      {"a NUL", report(QByteArray("up-to-date\0\n", 12))},
      {"a byte beyond ASCII", report("newer 1.2\npage https://example.org/\nnotes \xc3\x9c\n")},
      {"an unknown failure", report("failed gremlins\n")},
      {"a timeout without seconds", report("failed timeout\n")},
      {"a timeout of 0 s", report("failed timeout 0\n")},
      {"a timeout with a sign", report("failed timeout +5\n")},
      {"a timeout of too many digits", report("failed timeout 1234567890\n")},
      {"a status of four digits", report("failed server-error 5030\n")},
      {"a status with a leading zero", report("failed server-error 0503\n")},
      {"a number on a failure without one", report("failed no-connection 5\n")},
      {"newer without a version", report("newer\npage https://example.org/\n")},
      {"newer not newer", report("newer 1.1\npage https://example.org/\n")},
      {"newer older", report("newer 1.0.9\npage https://example.org/\n")},
      {"newer with a bad version", report("newer v1.2\npage https://example.org/\n")},
      {"newer without a page", report("newer 1.2\n")},
      {"newer with notes before the page", report("newer 1.2\nnotes x\npage https://e.org/\n")},
      {"newer with two pages", report("newer 1.2\npage https://e.org/\npage https://e.org/\n")},
      {"a page over http", report("newer 1.2\npage http://example.org/\n")},
      {"a page that is a script", report("newer 1.2\npage javascript:alert(1)\n")},
      {"a page without host", report("newer 1.2\npage https://\n")},
      {"a page with a space", report("newer 1.2\npage https://example.org/a b\n")},
      {"empty notes", report("newer 1.2\npage https://example.org/\nnotes \n")},
      {"notes with a space", report("newer 1.2\npage https://example.org/\nnotes a b\n")},
      {"notes with a cut escape", report("newer 1.2\npage https://example.org/\nnotes a%2\n")},
      {"notes with lower-case hex", report("newer 1.2\npage https://example.org/\nnotes %c3%9c\n")},
      {"notes with a needless escape", report("newer 1.2\npage https://example.org/\nnotes %41\n")},
      {"notes that are not UTF-8", report("newer 1.2\npage https://example.org/\nnotes %FF\n")},
      {"notes cut inside a character", report("newer 1.2\npage https://example.org/\nnotes %C3\n")},
      {"notes as an encoded surrogate",
       report("newer 1.2\npage https://example.org/\nnotes %ED%A0%80\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(readCheckReport(c.bytes, kCurrent).has_value());
  }
}

// The report of a newer version whose notes are padded out to `size` bytes in all.
QByteArray paddedTo(qsizetype size) {
  QByteArray padded = kNewer;
  // "\nend" marks the end of the notes line, so the filling becomes part of the notes. An x needs
  // no escape and adds exactly one byte. `size` must not be below kNewer.size(), or the count
  // would be negative.
  padded.insert(padded.indexOf("\nend"), QByteArray(size - kNewer.size(), 'x'));
  return padded;
}

// The limit is inclusive. The two reports differ by a single x in the notes, so only their length
// can decide.
TEST(CheckReportTest, AReportOfTheLimitIsReadAndOneByteMoreIsNot) {
  EXPECT_TRUE(readCheckReport(paddedTo(kMaxCheckReportBytes), kCurrent).has_value());
  EXPECT_FALSE(readCheckReport(paddedTo(kMaxCheckReportBytes + 1), kCurrent).has_value());
}

}  // namespace
