/*
 * Carries one update check from its argument to an exit status. The version and the feed address
 * are checked first, and only an address that passes is fetched; an outcome, early or fetched,
 * becomes a report whose writing decides the status.
 */
#include "platform/qt/update/check_helper/feed_check.h"

#include <cstdio>

#include <QCoreApplication>

#include "platform/qt/update/check_helper/feed_fetch.h"
#include "platform/qt/update/check_helper/feed_outcome.h"
#include "platform/qt/update/check_report.h"
#include "platform/qt/update/url_policy.h"

namespace {

int writeReport(const CheckOutcome& outcome) {
  const QByteArray report = writeCheckReport(outcome);
  const auto size = static_cast<std::size_t>(report.size());
  // An empty report has to be ruled out by itself, since writing 0 of 0 bytes would pass as
  // success.
  const bool written =
      !report.isEmpty() && std::fwrite(report.constData(), 1, size, stdout) == size;
  // fwrite may only have filled the buffer, so the flush must succeed too.
  return std::fflush(stdout) == 0 && written ? 0 : kReportNotWritten;
}

CheckOutcome outcomeOfFetch(const FetchResult& result, const VersionNumber& currentVersion) {
  if (const auto* body = std::get_if<QByteArray>(&result)) {
    return outcomeOfFeed(*body, currentVersion);
  }
  return std::get<CheckFailed>(result);
}

}  // namespace

int runFeedCheck(const FeedCheckSettings& settings, std::string_view versionArgument) {
  const auto currentVersion = VersionNumber::parse(versionArgument);
  if (!currentVersion) {
    std::fputs("pendulumware-update-check: the argument is not a version number\n", stderr);
    return kUsageError;
  }
  if (settings.feedAddress.isEmpty()) {
    return writeReport(NoUpdateSource{});
  }
  if (!isAllowedFeedAddress(settings.feedAddress)) {
    return writeReport(checkFailed(CheckFailure::InsecureFeedAddress));
  }
  const QByteArray userAgent =
      "Pendulumware/" + QByteArray::fromStdString(currentVersion->toString());
  FeedFetch fetch(settings.feedAddress, {settings.timeout, settings.maxFeedBytes, userAgent},
                  [&currentVersion](FetchResult result) {
                    // Ends the event loop below, which keeps `fetch` and `currentVersion` alive
                    // until this handler has returned.
                    QCoreApplication::exit(writeReport(outcomeOfFetch(result, *currentVersion)));
                  });
  return QCoreApplication::exec();
}
