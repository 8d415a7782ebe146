#include "platform/qt/update/check_helper/feed_fetch.h"

#include <QNetworkProxy>
#include <QSslSocket>

#include "platform/qt/update/check_helper/http_request.h"
#include "platform/qt/update/url_policy.h"

namespace {

// What is read from the connection at a time, and all the socket keeps ahead of that.
constexpr qint64 kReadStep = 16 * 1024;

bool isSuccess(int status) {
  return status >= 200 && status < 300;
}

// The redirects that name a new address for the same request.
bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

CheckFailed failureOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
      return checkFailed(CheckFailure::SecureConnectionFailed);
    default:
      return checkFailed(CheckFailure::NoConnection);
  }
}

}  // namespace

FeedFetch::FeedFetch(const QUrl& address, FetchOptions options, Done done)
    : options_(std::move(options)), done_(std::move(done)) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, [this] { finish(timedOut(options_.timeout)); });
  deadline_.start(options_.timeout);
  request(address);
}

FeedFetch::~FeedFetch() {
  stop();
}

void FeedFetch::cancel() {
  done_ = nullptr;
  deadline_.stop();
  stop();
}

// Opens a connection of its own for `address` and asks it for the feed once it is up.
void FeedFetch::request(const QUrl& address) {
  stop();
  address_ = address;
  response_.emplace(options_.maxBytes);
  body_.reset();
  receivedAny_ = false;
  const bool secure = address.scheme() == QLatin1String("https");
  auto* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
  socket_ = socket;
  // A local test server is reached directly, never through a configured proxy.
  if (isLoopbackHost(address.host())) {
    socket->setProxy(QNetworkProxy::NoProxy);
  }
  socket->setReadBufferSize(kReadStep);
  connect(socket, &QTcpSocket::readyRead, this, &FeedFetch::onReadyRead);
  connect(socket, &QTcpSocket::disconnected, this, &FeedFetch::onConnectionEnded);
  connect(socket, &QTcpSocket::errorOccurred, this, &FeedFetch::onSocketError);
  if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
    // The system's certificates and the address's host name are checked, as for any https.
    connect(ssl, &QSslSocket::encrypted, this, &FeedFetch::onConnected);
    ssl->connectToHostEncrypted(address.host(), portFor(address));
  } else {
    connect(socket, &QTcpSocket::connected, this, &FeedFetch::onConnected);
    socket->connectToHost(address.host(), portFor(address));
  }
}

void FeedFetch::onConnected() {
  socket_->write(httpRequestFor(address_, options_.userAgent));
}

void FeedFetch::onReadyRead() {
  while (socket_ && socket_->bytesAvailable() > 0) {
    if (!readAnswer(socket_->read(kReadStep))) {
      return;
    }
  }
}

void FeedFetch::onSocketError(QAbstractSocket::SocketError error) {
  // A server that closes the connection may have sent all there is.
  if (error == QAbstractSocket::RemoteHostClosedError) {
    onConnectionEnded();
    return;
  }
  finish(failureOf(error));
}

void FeedFetch::onConnectionEnded() {
  if (!socket_) {
    return;
  }
  // What came just before the end is read first.
  while (socket_->bytesAvailable() > 0) {
    if (!readAnswer(socket_->read(kReadStep))) {
      return;
    }
  }
  if (!receivedAny_) {
    finish(checkFailed(CheckFailure::NoConnection));  // hung up without a word
    return;
  }
  QByteArray rest;
  if (response_->end() == HttpResponse::State::Complete) {
    readAnswer(rest);
    return;
  }
  finish(checkFailed(CheckFailure::MalformedFeed));  // an answer cut short
}

// Reads the next bytes of the answer, and what they complete: false when that ended the fetch or
// went on to another address.
bool FeedFetch::readAnswer(const QByteArray& bytes) {
  receivedAny_ = receivedAny_ || !bytes.isEmpty();
  const bool headWasIn = response_->state() != HttpResponse::State::Head;
  QByteArray bodyBytes;
  const HttpResponse::State state = response_->take(bytes, bodyBytes);
  switch (state) {
    case HttpResponse::State::Head:
      return true;
    case HttpResponse::State::TooLarge:
      finish(checkFailed(CheckFailure::FeedTooLarge));
      return false;
    case HttpResponse::State::Malformed:
      finish(checkFailed(CheckFailure::MalformedFeed));
      return false;
    case HttpResponse::State::Body:
    case HttpResponse::State::Complete:
      break;
  }
  if (!headWasIn && !onHead()) {
    return false;
  }
  if (!goesOn(body_->append(bodyBytes))) {
    return false;
  }
  if (state == HttpResponse::State::Complete && goesOn(body_->end())) {
    finish(body_->take());
    return false;
  }
  return state != HttpResponse::State::Complete;
}

// Decides on an answer by its head: false when that ended the fetch or went on to another address.
bool FeedFetch::onHead() {
  const int status = response_->status();
  if (isRedirect(status)) {
    followRedirect();
    return false;
  }
  if (!isSuccess(status)) {
    finish(serverError(status));  // nor is an error page of any use
    return false;
  }
  const QByteArray length = response_->header("Content-Length");
  if (!length.isEmpty() && length.toLongLong() > options_.maxBytes) {
    finish(checkFailed(CheckFailure::FeedTooLarge));
    return false;
  }
  body_.emplace(options_.maxBytes, response_->header("Content-Encoding"));
  // An encoding the check cannot read ends it before its body comes.
  return goesOn(body_->state());
}

void FeedFetch::followRedirect() {
  const QByteArray location = response_->header("Location");
  if (location.isEmpty()) {
    finish(serverError(response_->status()));
    return;
  }
  const QUrl target = address_.resolved(QUrl::fromEncoded(location));
  if (!isAllowedRedirectTarget(target)) {
    finish(checkFailed(CheckFailure::InsecureRedirect));
    return;
  }
  if (redirects_ == kMaxRedirects) {
    finish(checkFailed(CheckFailure::TooManyRedirects));
    return;
  }
  ++redirects_;
  request(target);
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

void FeedFetch::finish(FetchResult result) {
  stop();
  deadline_.stop();
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) {
    done(std::move(result));
  }
}

// Hangs up. The socket goes from the event loop: this may run inside one of its own signals.
void FeedFetch::stop() {
  if (!socket_) {
    return;
  }
  QTcpSocket* socket = socket_;
  socket_ = nullptr;
  disconnect(socket, nullptr, this, nullptr);
  socket->abort();
  socket->deleteLater();
}
