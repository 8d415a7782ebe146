#pragma once
// The update feed: a small JSON object naming the latest release.
//
//   {
//     "latestVersion": "1.2",
//     "downloadPage": "https://example.org/pendulumware/download",
//     "notes": "Optional release notes, plain text."
//   }
//
// "notes" may be missing or null. Other members are ignored, so later feeds can add to it.

#include <variant>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "platform/qt/update/version_number.h"

struct UpdateFeed {
  VersionNumber latestVersion;
  QUrl downloadPage;  // always an https address
  QString notes;      // empty when the feed has none
};

enum class FeedProblem {
  Malformed,             // not the object above: bad JSON, missing or mistyped members
  InsecureDownloadPage,  // a download page that is not an https address
};

std::variant<UpdateFeed, FeedProblem> parseUpdateFeed(const QByteArray& body);
