#pragma once
// One download of the update feed: asynchronous, bounded in size and time, https-only redirects.
//
// It speaks HTTP/1.1 over a socket of its own rather than through Qt's network access manager,
// which in Qt 6.4 keeps however many header lines a server sends: here the head of each answer
// is bounded like its body, and every redirect is looked at before it is followed.

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "platform/qt/update/check_helper/feed_body.h"
#include "platform/qt/update/check_helper/http_response.h"
#include "platform/qt/update/check_outcome.h"

struct FetchOptions {
  std::chrono::milliseconds timeout;  // for the whole fetch, redirects included
  qint64 maxBytes;                    // the body is refused as soon as it grows past this,
                                      // counted as received and, when compressed, as inflated;
                                      // each answer's status line and headers have as much room
  QByteArray userAgent;
};

// The feed's body, or why there is none.
using FetchResult = std::variant<QByteArray, CheckFailed>;

class FeedFetch : public QObject {
 public:
  using Done = std::function<void(FetchResult)>;

  // Redirects followed at most; one more ends the fetch.
  static constexpr int kMaxRedirects = 5;

  // Starts fetching `address`, which the caller has already checked with isAllowedFeedAddress.
  // `done` runs once, unless the fetch is cancelled or destroyed first. It runs from inside one
  // of the fetch's own handlers, so it must not delete the fetch; queue that instead.
  FeedFetch(const QUrl& address, FetchOptions options, Done done);
  ~FeedFetch() override;

  // Stops the fetch; `done` is not called.
  void cancel();

 private:
  void request(const QUrl& address);
  void onConnected();
  void onReadyRead();
  void onSocketError(QAbstractSocket::SocketError error);
  void onConnectionEnded();
  bool readAnswer(const QByteArray& bytes);
  bool onHead();
  void followRedirect();
  bool goesOn(FeedBody::State state);
  void finish(FetchResult result);
  void stop();

  FetchOptions options_;
  Done done_;
  QTimer deadline_;
  QUrl address_;  // the one being asked now
  int redirects_ = 0;
  QTcpSocket* socket_ = nullptr;  // a child of the fetch; none once it has hung up
  bool receivedAny_ = false;      // on this connection
  std::optional<HttpResponse> response_;
  std::optional<FeedBody> body_;  // the feed being read, once a successful answer's head is in
};
