#pragma once
// The one request the check makes of a server: a plain HTTP/1.1 GET for the feed, asking for it
// uncompressed, on a connection that ends with the answer.

#include <QByteArray>
#include <QUrl>

// The request's bytes for `address` (an http or https address with a host): its path and query
// as encoded, and never its user name, password or fragment.
QByteArray httpRequestFor(const QUrl& address, const QByteArray& userAgent);

// The port the request goes to: the address's own, or the scheme's.
quint16 portFor(const QUrl& address);
