#pragma once
// One download of the update feed: asynchronous, bounded in size and time, https-only redirects.

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include "platform/qt/update/check_helper/feed_body.h"
#include "platform/qt/update/check_outcome.h"

class QNetworkReply;

struct FetchOptions {
  std::chrono::milliseconds timeout;  // for the whole fetch, redirects included
  qint64 maxBytes;                    // the body is refused as soon as it grows past this,
                                      // counted as received and, when compressed, as inflated
  QByteArray userAgent;
};

// The feed's body, or why there is none.
using FetchResult = std::variant<QByteArray, CheckFailed>;

class FeedFetch : public QObject {
 public:
  using Done = std::function<void(FetchResult)>;

  // Starts fetching `address`, which the caller has already checked with isAllowedFeedAddress.
  // `done` runs once, unless the fetch is cancelled or destroyed first. It runs from inside one
  // of the fetch's own handlers, so it must not delete the fetch; queue that instead.
  FeedFetch(const QUrl& address, FetchOptions options, Done done);
  ~FeedFetch() override;

  // Stops the fetch; `done` is not called.
  void cancel();

 private:
  void onMetaData();
  void onReadyRead();
  void onRedirected(const QUrl& target);
  void onFinished();
  void startBody();
  bool takeAvailableBytes();
  bool goesOn(FeedBody::State state);
  bool redirectsAwayFromTheWeb() const;
  void finish(FetchResult result);
  void stop();
  int httpStatus() const;

  FetchOptions options_;
  Done done_;
  QNetworkAccessManager manager_;
  QTimer deadline_;
  QNetworkReply* reply_ = nullptr;
  std::optional<FeedBody> body_;  // the answer being read, from its first byte
};
