/*
 * Fetches one feed over HTTP and hands its body or a failure to the Done callback, at most once.
 * The constructor starts the request and a deadline covering the whole fetch, redirects included;
 * after that the reply's signals drive it. Bytes gather in body_ under a size limit, and the first
 * handler to reach a verdict calls finish(), which stops the request before calling back.
 * Cancelling or destroying the object makes no callback.
 */
#include "platform/x11/update/feed_fetch.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/x11/update/url_policy.h"

namespace {

constexpr int kMaxRedirects = 5;

QNetworkRequest feedRequest(const QUrl& address, const QByteArray& userAgent) {
  QNetworkRequest request(address);
  // Under this policy Qt holds a redirect until redirectAllowed() is emitted, which lets
  // onRedirected() judge the target first.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
  request.setRawHeader("Accept", "application/json");
  return request;
}

bool isSuccess(int status) {
  return status >= 200 && status < 300;
}
bool isRedirect(int status) {
  return status >= 300 && status < 400;
}

CheckFailed failureOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
      return checkFailed(CheckFailure::NoConnection);
    case QNetworkReply::SslHandshakeFailedError:
      return checkFailed(CheckFailure::SecureConnectionFailed);
    case QNetworkReply::InsecureRedirectError:
      return checkFailed(CheckFailure::InsecureRedirect);
    default:
      return checkFailed(CheckFailure::ServerError);
  }
}

}  // namespace

FeedFetch::FeedFetch(const QUrl& address, FetchOptions options, Done done)
    : options_(std::move(options)), done_(std::move(done)) {
  // A local test server is reached directly, never through a configured proxy.
  if (isLoopbackHost(address.host())) {
    manager_.setProxy(QNetworkProxy::NoProxy);
  }
  reply_ = manager_.get(feedRequest(address, options_.userAgent));
  // Bounds what the network layer buffers ahead of us to one byte past the limit.
  reply_->setReadBufferSize(options_.maxBytes + 1);
  connect(reply_, &QNetworkReply::metaDataChanged, this, &FeedFetch::onMetaData);
  connect(reply_, &QNetworkReply::readyRead, this, &FeedFetch::onReadyRead);
  connect(reply_, &QNetworkReply::redirected, this, &FeedFetch::onRedirected);
  connect(reply_, &QNetworkReply::finished, this, &FeedFetch::onFinished);
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] { finish(timedOut(options_.timeout)); });
  deadline_.start(options_.timeout);
}

FeedFetch::~FeedFetch() {
  stop();
}

void FeedFetch::cancel() {
  done_ = nullptr;
  stop();
}

// Gives 0 while no status has arrived, since an invalid QVariant converts to 0. It reads reply_,
// so it must not be called after stop().
int FeedFetch::httpStatus() const {
  return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void FeedFetch::onMetaData() {
  const int status = httpStatus();
  if (status == 0 || !isSuccess(status)) {
    return;  // redirects and errors are decided when they are complete
  }
  // An announced length over the limit ends the fetch early; without one, takeAvailableBytes()
  // alone enforces the limit.
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > options_.maxBytes) {
    finish(checkFailed(CheckFailure::FeedTooLarge));
  }
}

void FeedFetch::onReadyRead() {
  const int status = httpStatus();
  if (isRedirect(status)) {
    reply_->skip(reply_->bytesAvailable());  // the redirect's own body is of no use
    return;
  }
  if (status != 0 && !isSuccess(status)) {
    finish(serverError(status));  // nor is an error page
    return;
  }
  if (!takeAvailableBytes()) {
    finish(checkFailed(CheckFailure::FeedTooLarge));
  }
}

// Asks for one byte more than still fits, so that going over shows without reading the rest. With
// a limit of 65536 and 65000 bytes held, room is 536 and up to 537 are read; the 537th makes 65537
// and the result is false.
bool FeedFetch::takeAvailableBytes() {
  const qint64 room = options_.maxBytes - body_.size();
  body_ += reply_->read(room + 1);
  return body_.size() <= options_.maxBytes;
}

void FeedFetch::onRedirected(const QUrl& target) {
  if (!isAllowedRedirectTarget(target)) {
    finish(checkFailed(CheckFailure::InsecureRedirect));
    return;
  }
  body_.clear();
  emit reply_->redirectAllowed();
}

void FeedFetch::onFinished() {
  if (reply_->error() != QNetworkReply::NoError) {
    // A 404 also arrives as a network error, so a failing HTTP status is preferred; a connection
    // lost during a 200 answer goes to failureOf().
    const int status = httpStatus();
    finish(status != 0 && !isSuccess(status) ? serverError(status) : failureOf(reply_->error()));
    return;
  }
  if (!takeAvailableBytes()) {
    finish(checkFailed(CheckFailure::FeedTooLarge));
    return;
  }
  const int status = httpStatus();
  if (!isSuccess(status)) {
    finish(serverError(status));
    return;
  }
  finish(std::move(body_));
}

void FeedFetch::finish(FetchResult result) {
  stop();
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) {
    done(std::move(result));
  }
}

void FeedFetch::stop() {
  deadline_.stop();
  if (reply_ == nullptr) {
    return;
  }
  QNetworkReply* reply = reply_;
  // Cleared and disconnected before abort(), which emits finished() and would otherwise re-enter
  // onFinished(). deleteLater() is needed because this can run inside one of the reply's own
  // signals.
  reply_ = nullptr;
  disconnect(reply, nullptr, this, nullptr);
  reply->abort();
  reply->deleteLater();
}
