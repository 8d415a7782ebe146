#include "platform/qt/update/check_helper/feed_fetch.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/qt/update/url_policy.h"

namespace {

constexpr int kMaxRedirects = 5;

QNetworkRequest feedRequest(const QUrl& address, const QByteArray& userAgent) {
  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
  request.setRawHeader("Accept", "application/json");
  // Without a header of our own, Qt offers compression and inflates the answer before we see it,
  // past any limit we count. Asked for the plain text, it hands over the bytes as they come.
  request.setRawHeader("Accept-Encoding", "identity");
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

int FeedFetch::httpStatus() const {
  return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void FeedFetch::onMetaData() {
  const int status = httpStatus();
  if (status == 0 || !isSuccess(status)) {
    return;  // redirects and errors are decided when they are complete
  }
  const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > options_.maxBytes) {
    finish(checkFailed(CheckFailure::FeedTooLarge));
    return;
  }
  startBody();
  goesOn(body_->state());  // an encoding the check cannot read ends it before its body comes
}

void FeedFetch::startBody() {
  if (!body_) {
    body_.emplace(options_.maxBytes, reply_->rawHeader("Content-Encoding"));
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
  takeAvailableBytes();
}

// Reads what has arrived into the body: false when that ended the fetch.
bool FeedFetch::takeAvailableBytes() {
  startBody();
  // One byte past the room is enough to tell that the body is too large.
  return goesOn(body_->append(reply_->read(body_->room() + 1)));
}

// Ends the fetch over a body that went wrong: false when it did.
bool FeedFetch::goesOn(FeedBody::State state) {
  switch (state) {
    case FeedBody::State::Growing:
      return true;
    case FeedBody::State::TooLarge:
      finish(checkFailed(CheckFailure::FeedTooLarge));
      return false;
    case FeedBody::State::Unreadable:
      finish(checkFailed(CheckFailure::MalformedFeed));
      return false;
  }
  return true;
}

void FeedFetch::onRedirected(const QUrl& target) {
  if (!isAllowedRedirectTarget(target)) {
    finish(checkFailed(CheckFailure::InsecureRedirect));
    return;
  }
  body_.reset();
  emit reply_->redirectAllowed();
}

// Qt follows redirects to web addresses only after asking onRedirected; one to any other scheme
// it refuses by itself, as an unknown protocol.
bool FeedFetch::redirectsAwayFromTheWeb() const {
  const QByteArray location = reply_->rawHeader("Location");
  if (!isRedirect(httpStatus()) || location.isEmpty()) {
    return false;
  }
  return !isAllowedRedirectTarget(reply_->url().resolved(QUrl::fromEncoded(location)));
}

void FeedFetch::onFinished() {
  if (redirectsAwayFromTheWeb()) {
    finish(checkFailed(CheckFailure::InsecureRedirect));
    return;
  }
  const int status = httpStatus();
  if (reply_->error() != QNetworkReply::NoError) {
    finish(status != 0 && !isSuccess(status) ? serverError(status) : failureOf(reply_->error()));
    return;
  }
  if (!isSuccess(status)) {
    finish(serverError(status));
    return;
  }
  if (takeAvailableBytes() && goesOn(body_->end())) {
    finish(body_->take());
  }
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
  reply_ = nullptr;
  disconnect(reply, nullptr, this, nullptr);
  reply->abort();
  reply->deleteLater();
}
