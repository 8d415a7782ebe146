// Opening URLs with the desktop's handler for their scheme.

#include <QDesktopServices>
#include <QUrl>

#include "platform/workspace.h"
#include "platform/x11/backend.h"

bool NSWorkspace::openURL(const NSURL& url) {
  x11::ensureDesktopBackend();
  const QUrl qurl =
      QUrl::fromEncoded(QByteArray::fromStdString(url.absoluteString()), QUrl::StrictMode);
  return qurl.isValid() && QDesktopServices::openUrl(qurl);
}
