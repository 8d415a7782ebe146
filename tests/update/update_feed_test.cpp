/*
 * Tests the way from feed bytes to a result without a server or a helper process. parseUpdateFeed
 * gives either a feed or the kind of problem that stopped it, and outcomeOfFeed goes on to weigh
 * the feed's version against the running one. Feeds are written as literals, so every case shows
 * the exact input it stands for.
 */
#include "platform/qt/update/check_helper/update_feed.h"

#include <gtest/gtest.h>

#include "platform/qt/update/check_helper/feed_outcome.h"

namespace {

// Unknown members such as futureMember are ignored, so feeds can grow. Notes that are missing or
// null both read as empty.
TEST(UpdateFeedTest, ReadsVersionPageAndOptionalNotes) {
  const auto parsed = parseUpdateFeed(R"({"latestVersion": "1.10", "notes": "Faster.",
      "downloadPage": "https://example.org/get", "futureMember": [1, 2]})");
  ASSERT_TRUE(std::holds_alternative<UpdateFeed>(parsed));
  const auto& feed = std::get<UpdateFeed>(parsed);
  EXPECT_EQ(feed.latestVersion.toString(), "1.10");
  EXPECT_EQ(feed.downloadPage, QUrl("https://example.org/get"));
  EXPECT_EQ(feed.notes, "Faster.");

  for (const char* withoutNotes :
       {R"({"latestVersion": "2", "downloadPage": "https://example.org/"})",
        R"({"latestVersion": "2", "downloadPage": "https://example.org/", "notes": null})"}) {
    const auto plain = parseUpdateFeed(withoutNotes);
    ASSERT_TRUE(std::holds_alternative<UpdateFeed>(plain)) << withoutNotes;
    EXPECT_TRUE(std::get<UpdateFeed>(plain).notes.isEmpty());
  }
}

// One bad member spoils the whole feed: notes may be left out, but a number there is refused. The
// version has to be a string of numbers, so neither 1.2 without quotes nor "v1.2" will do.
TEST(UpdateFeedTest, RefusesFeedsThatAreNotTheDocumentedObject) {
  for (const char* body : {
           "",
           "   ",
           "not json",
           "[]",
           "\"1.2\"",
           "null",
           R"({"latestVersion": "1.2", "downloadPage": "https://example.org/")",
           R"({"downloadPage": "https://example.org/"})",
           R"({"latestVersion": "1.2"})",
           R"({"latestVersion": 1.2, "downloadPage": "https://example.org/"})",
           R"({"latestVersion": "v1.2", "downloadPage": "https://example.org/"})",
           R"({"latestVersion": "", "downloadPage": "https://example.org/"})",
           R"({"latestVersion": "1.2", "downloadPage": 7})",
           R"({"latestVersion": "1.2", "downloadPage": "https://example.org/", "notes": 3})",
       }) {
    const auto parsed = parseUpdateFeed(QByteArray(body));
    ASSERT_TRUE(std::holds_alternative<FeedProblem>(parsed)) << body;
    EXPECT_EQ(std::get<FeedProblem>(parsed), FeedProblem::Malformed) << body;
  }
}

TEST(UpdateFeedTest, RefusesDownloadPagesThatAreNotHttps) {
  for (const char* page : {"http://example.org/get", "javascript:alert(1)", "file:///usr/bin/env",
                           "ftp://example.org/app", "https://", "example.org/get", ""}) {
    const QByteArray body =
        QByteArray(R"({"latestVersion": "9", "downloadPage": ")") + page + R"("})";
    const auto parsed = parseUpdateFeed(body);
    ASSERT_TRUE(std::holds_alternative<FeedProblem>(parsed)) << page;
    EXPECT_EQ(std::get<FeedProblem>(parsed), FeedProblem::InsecureDownloadPage) << page;
  }
}

TEST(FeedOutcomeTest, OffersOnlyStrictlyNewerVersions) {
  const auto current = *VersionNumber::parse("1.1");
  const auto feed = [](const char* version) {
    return QByteArray(R"({"latestVersion": ")") + version +
           R"(", "downloadPage": "https://example.org/get", "notes": "n"})";
  };
  const auto newer = outcomeOfFeed(feed("1.2"), current);
  ASSERT_TRUE(std::holds_alternative<NewerVersionAvailable>(newer));
  EXPECT_EQ(std::get<NewerVersionAvailable>(newer).version, "1.2");
  EXPECT_EQ(std::get<NewerVersionAvailable>(newer).currentVersion, "1.1");
  EXPECT_EQ(std::get<NewerVersionAvailable>(newer).notes, "n");
  // 1.0.99 is older than 1.1 because the second number decides before 99 is looked at.
  for (const char* notNewer : {"1.1", "1.1.0", "1.0.99", "0.9"}) {
    const auto outcome = outcomeOfFeed(feed(notNewer), current);
    ASSERT_TRUE(std::holds_alternative<UpToDate>(outcome)) << notNewer;
    // Reports the running version, not the feed's.
    EXPECT_EQ(std::get<UpToDate>(outcome).currentVersion, "1.1");
  }
}

}  // namespace
