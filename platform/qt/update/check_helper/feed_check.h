#pragma once
// One check of the update feed, as the helper program runs it: fetched, read, compared with the
// running version, and the outcome written as a report (check_report.h) on standard output.

#include <chrono>
#include <string_view>

#include <QUrl>

struct FeedCheckSettings {
  QUrl feedAddress;  // empty: this build has no update source
  std::chrono::milliseconds timeout{std::chrono::seconds(15)};  // the whole fetch, redirects too
  qint64 maxFeedBytes = 64 * 1024;
};

// Exit statuses of the helper program besides 0, the report written.
inline constexpr int kReportNotWritten = 1;
inline constexpr int kUsageError = 2;

// Checks the feed for the running version `versionArgument` and writes the report on standard
// output, running the event loop of the QCoreApplication that must exist until that is done.
// Returns the exit status: 0 once the report is written, kUsageError when `versionArgument` is no
// version number (nothing is fetched), kReportNotWritten when standard output did not take it.
int runFeedCheck(const FeedCheckSettings& settings, std::string_view versionArgument);
