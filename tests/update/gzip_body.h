#pragma once
// Compressed bodies for the tests: what a server sends with "Content-Encoding: gzip".

#include <QByteArray>

// `size` spaces, gzip-compressed: a few bytes for every KiB they inflate to.
QByteArray gzippedSpaces(qint64 size);
// `text`, gzip-compressed.
QByteArray gzipped(const QByteArray& text);
