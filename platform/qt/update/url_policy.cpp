/*
 * Judges an address by its scheme and host alone, with no lookup. The feed, redirect and download
 * checks rest on isSecureWebAddress, and the feed check alone adds plain http to a literal
 * loopback host.
 */
#include "platform/qt/update/url_policy.h"

#include <QStringList>

namespace {

bool isDottedQuadOctet(const QString& text) {
  if (text.isEmpty() || text.size() > 3) {
    return false;
  }
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return false;
    }
  }
  // One to three ASCII digits reach this, so toInt cannot fail; 256 to 999 are refused here.
  return text.toInt() <= 255;
}

}  // namespace

bool isLoopbackHost(const QString& host) {
  if (host == QLatin1String("::1")) {
    return true;
  }
  // Empty pieces are kept: "127..0.1" has four octets and fails on the empty one, while "127.1"
  // has too few.
  const QStringList octets = host.split(QLatin1Char('.'));
  if (octets.size() != 4 || octets.front() != QLatin1String("127")) {
    return false;
  }
  for (const QString& octet : octets) {
    if (!isDottedQuadOctet(octet)) {
      return false;
    }
  }
  return true;
}

bool isSecureWebAddress(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool isAllowedFeedAddress(const QUrl& url) {
  if (isSecureWebAddress(url)) {
    return true;
  }
  return url.isValid() && url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

bool isAllowedRedirectTarget(const QUrl& url) {
  return isSecureWebAddress(url);
}

bool isAllowedDownloadPage(const QUrl& url) {
  return isSecureWebAddress(url);
}
