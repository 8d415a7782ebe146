/*
 * Checks the feed from the outside in, JSON syntax, member types, version and then download page,
 * and returns at the first problem, so an UpdateFeed is made only when all of them pass.
 */
#include "platform/qt/update/check_helper/update_feed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "platform/qt/update/url_policy.h"

std::variant<UpdateFeed, FeedProblem> parseUpdateFeed(const QByteArray& body) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return FeedProblem::Malformed;
  }
  const QJsonObject feed = document.object();
  const QJsonValue version = feed.value(QLatin1String("latestVersion"));
  const QJsonValue page = feed.value(QLatin1String("downloadPage"));
  const QJsonValue notes = feed.value(QLatin1String("notes"));
  // A missing member reads as undefined, which isString() refuses, so a missing version or page
  // ends here.
  if (!version.isString() || !page.isString() ||
      !(notes.isString() || notes.isUndefined() || notes.isNull())) {
    return FeedProblem::Malformed;
  }
  const auto latest = VersionNumber::parse(version.toString().toStdString());
  if (!latest) {
    return FeedProblem::Malformed;
  }
  const QUrl downloadPage(page.toString(), QUrl::StrictMode);
  if (!isAllowedDownloadPage(downloadPage)) {
    return FeedProblem::InsecureDownloadPage;
  }
  // toString() turns missing or null notes into an empty string.
  return UpdateFeed{*latest, downloadPage, notes.toString()};
}
