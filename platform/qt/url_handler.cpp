#include "platform/qt/url_handler.h"

#include <QProcess>
#include <QUrl>

namespace qtkit {

namespace {

bool safeScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("https") || scheme == QLatin1String("http") ||
         scheme == QLatin1String("mailto");
}

}  // namespace

bool openWithDesktopHandler(const std::string& url) {
  const QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode);
  if (!parsed.isValid() || !safeScheme(parsed))
    return false;
  // The address as it was given: xdg-open reads it as one argument, never through a shell.
  return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(url)});
}

}  // namespace qtkit
