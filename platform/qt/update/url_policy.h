#pragma once
// Which addresses the update check may fetch, follow and hand to the browser.

#include <QString>
#include <QUrl>

// A literal loopback address: 127.x.y.z or ::1. Host names are not resolved, so "localhost"
// is not one (a hosts file could point it anywhere).
bool isLoopbackHost(const QString& host);

// An https address with a host.
bool isSecureWebAddress(const QUrl& url);

// The feed: https, or plain http to a loopback address (a local test server).
bool isAllowedFeedAddress(const QUrl& url);

// A redirect of the feed request: https only, wherever the request started.
bool isAllowedRedirectTarget(const QUrl& url);

// The page the user is sent to for a new version: https only.
bool isAllowedDownloadPage(const QUrl& url);
