/*
 * A parsing problem becomes a failed check before any version is compared. A feed that parsed
 * gives NewerVersionAvailable or UpToDate, by comparing its version with the running one.
 */
#include "platform/qt/update/check_helper/feed_outcome.h"

#include "platform/qt/update/check_helper/update_feed.h"

namespace {

QString text(const VersionNumber& version) {
  return QString::fromStdString(version.toString());
}

}  // namespace

CheckOutcome outcomeOfFeed(const QByteArray& body, const VersionNumber& currentVersion) {
  const auto parsed = parseUpdateFeed(body);
  if (const auto* problem = std::get_if<FeedProblem>(&parsed)) {
    return checkFailed(*problem == FeedProblem::InsecureDownloadPage
                           ? CheckFailure::InsecureDownloadPage
                           : CheckFailure::MalformedFeed);
  }
  const auto& feed = std::get<UpdateFeed>(parsed);
  // Strictly newer: with 1.2 running, a feed that names 1.2 or 1.1 gives UpToDate.
  if (feed.latestVersion > currentVersion) {
    return NewerVersionAvailable{text(feed.latestVersion), text(currentVersion), feed.notes,
                                 feed.downloadPage};
  }
  return UpToDate{text(currentVersion)};
}
