#include "platform/qt/update/check_helper/http_request.h"

namespace {

bool isHttps(const QUrl& address) {
  return address.scheme() == QLatin1String("https");
}

// The Host header: the host as it goes over the wire (an IPv6 address in brackets, a name in
// its ASCII form), and the port when it is not the scheme's.
QByteArray hostHeader(const QUrl& address) {
  QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) {
    host = '[' + host + ']';
  }
  const int defaultPort = isHttps(address) ? 443 : 80;
  if (address.port() != -1 && address.port() != defaultPort) {
    host += ':' + QByteArray::number(address.port());
  }
  return host;
}

QByteArray target(const QUrl& address) {
  QByteArray path = address.path(QUrl::FullyEncoded).toLatin1();
  if (path.isEmpty()) {
    path = "/";
  }
  if (address.hasQuery()) {
    path += '?' + address.query(QUrl::FullyEncoded).toLatin1();
  }
  return path;
}

}  // namespace

QByteArray httpRequestFor(const QUrl& address, const QByteArray& userAgent) {
  // Without an Accept-Encoding of its own, a server may compress the feed as it likes; asked for
  // the plain text, most send it so, and a compressed one is still read within the limit.
  return "GET " + target(address) + " HTTP/1.1\r\n" + "Host: " + hostHeader(address) + "\r\n" +
         "User-Agent: " + userAgent + "\r\n" + "Accept: application/json\r\n" +
         "Accept-Encoding: identity\r\n" + "Connection: close\r\n\r\n";
}

quint16 portFor(const QUrl& address) {
  return quint16(address.port(isHttps(address) ? 443 : 80));
}
