#include "platform/qt/update/check_helper/http_response.h"

#include <algorithm>

namespace {

// A chunk's size line is a few hex digits and perhaps an extension nobody needs.
constexpr qint64 kMaxChunkSizeLine = 1024;

bool isTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isDigits(QByteArrayView text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal length without sign or blanks, as a Content-Length is; -1 when it is none or too
// large to mean anything.
qint64 lengthOf(QByteArrayView text) {
  if (!isDigits(text) || text.size() > 15) {
    return -1;
  }
  return text.toLongLong();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

QByteArray HttpResponse::header(QByteArrayView name) const {
  for (const auto& [key, value] : headers_) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) {
      return value;
    }
  }
  return {};
}

HttpResponse::State HttpResponse::take(QByteArrayView bytes, QByteArray& body) {
  while (!bytes.isEmpty() && (state_ == State::Head || state_ == State::Body)) {
    if (state_ == State::Head) {
      readHead(bytes);
    } else {
      readBody(bytes, body);
    }
  }
  return state_;
}

HttpResponse::State HttpResponse::end() {
  if (state_ == State::Body && framing_ == Framing::UntilClose) {
    state_ = State::Complete;
  } else if (state_ == State::Head || state_ == State::Body) {
    fail(State::Malformed);
  }
  return state_;
}

void HttpResponse::stopAfterHead() {
  if (state_ == State::Body) {
    state_ = State::Complete;
  }
}

void HttpResponse::fail(State state) {
  state_ = state;
  partialLine_.clear();
}

// Takes one line from `bytes` into `line`, without its line ending (CRLF, or a bare LF as old
// servers send), counting it against `room`: false while the line is still incomplete, or once
// it has passed its room (the state says so then).
bool HttpResponse::takeLine(QByteArrayView& bytes, QByteArray& line, qint64& room) {
  const qsizetype feed = bytes.indexOf('\n');
  const qsizetype taken = feed < 0 ? bytes.size() : feed + 1;
  if (taken > room) {
    fail(State::TooLarge);
    return false;
  }
  room -= taken;
  partialLine_ += bytes.first(taken);
  bytes = bytes.sliced(taken);
  if (feed < 0) {
    return false;
  }
  line = std::move(partialLine_);
  partialLine_.clear();
  line.chop(1);
  if (line.endsWith('\r')) {
    line.chop(1);
  }
  return true;
}

void HttpResponse::readHead(QByteArrayView& bytes) {
  QByteArray line;
  while (state_ == State::Head && takeLine(bytes, line, headRoom_)) {
    if (!statusRead_) {
      if (!readStatusLine(line)) {
        fail(State::Malformed);
      }
      continue;
    }
    if (!line.isEmpty()) {
      if (!readHeaderLine(line)) {
        fail(State::Malformed);
      }
      continue;
    }
    if (status_ < 200) {
      // An interim answer: the response itself follows.
      statusRead_ = false;
      headers_.clear();
      continue;
    }
    startBody();
  }
}

// "HTTP/1.1 200 OK": a version of HTTP/1, three digits and a reason, which may be empty.
bool HttpResponse::readStatusLine(const QByteArray& line) {
  const QList<QByteArray> parts = line.split(' ');
  if (parts.size() < 2 || !parts[0].startsWith("HTTP/1.") || parts[1].size() != 3 ||
      !isDigits(parts[1])) {
    return false;
  }
  status_ = parts[1].toInt();
  // 101 would switch to another protocol, which this client never asks for.
  if (status_ < 100 || status_ == 101) {
    return false;
  }
  statusRead_ = true;
  return true;
}

bool HttpResponse::readHeaderLine(const QByteArray& line) {
  const qsizetype colon = line.indexOf(':');
  // A line folded onto the one before, or one with blanks before its colon, is refused, as the
  // standard has it.
  if (colon <= 0 || !isToken(QByteArrayView(line).first(colon))) {
    return false;
  }
  headers_.append({line.left(colon), line.mid(colon + 1).trimmed()});
  return true;
}

// Decides how the body is framed, by the headers of the answer.
void HttpResponse::startBody() {
  state_ = State::Body;
  const QByteArray transfer = header("Transfer-Encoding").toLower();
  const QByteArray length = header("Content-Length");
  if (status_ == 204 || status_ == 304) {
    framing_ = Framing::None;
    state_ = State::Complete;
  } else if (!transfer.isEmpty()) {
    // Chunks are the one transfer coding a server may use unasked.
    if (transfer != "chunked") {
      fail(State::Malformed);
    }
    framing_ = Framing::Chunked;
  } else if (!length.isEmpty()) {
    remaining_ = lengthOf(length);
    for (const auto& [key, value] : headers_) {
      if (key.compare("Content-Length", Qt::CaseInsensitive) == 0 && value != length) {
        remaining_ = -1;  // two lengths that disagree
      }
    }
    if (remaining_ < 0) {
      fail(State::Malformed);
    }
    framing_ = Framing::Length;
    if (remaining_ == 0) {
      state_ = State::Complete;
    }
  } else {
    framing_ = Framing::UntilClose;
  }
}

void HttpResponse::readBody(QByteArrayView& bytes, QByteArray& body) {
  switch (framing_) {
    case Framing::UntilClose:
      body += bytes;
      bytes = {};
      return;
    case Framing::Length: {
      const qsizetype taken = qsizetype(std::min<qint64>(remaining_, bytes.size()));
      body += bytes.first(taken);
      bytes = bytes.sliced(taken);
      remaining_ -= taken;
      if (remaining_ == 0) {
        state_ = State::Complete;
      }
      return;
    }
    case Framing::Chunked:
      readChunked(bytes, body);
      return;
    case Framing::None:
      state_ = State::Complete;
      return;
  }
}

void HttpResponse::readChunked(QByteArrayView& bytes, QByteArray& body) {
  QByteArray line;
  qint64 lineRoom = kMaxChunkSizeLine - partialLine_.size();
  switch (chunkPart_) {
    case ChunkPart::Size:
      if (takeLine(bytes, line, lineRoom)) {
        if (!readChunkSize(line)) {
          fail(State::Malformed);
        }
      }
      return;
    case ChunkPart::Data: {
      const qsizetype taken = qsizetype(std::min<qint64>(remaining_, bytes.size()));
      body += bytes.first(taken);
      bytes = bytes.sliced(taken);
      remaining_ -= taken;
      if (remaining_ == 0) {
        chunkPart_ = ChunkPart::DataEnd;
      }
      return;
    }
    case ChunkPart::DataEnd:
      if (takeLine(bytes, line, lineRoom)) {
        if (!line.isEmpty()) {
          fail(State::Malformed);
        }
        chunkPart_ = ChunkPart::Size;
      }
      return;
    case ChunkPart::Trailers:
      // Trailers are headers too, and share their room.
      if (takeLine(bytes, line, headRoom_) && line.isEmpty()) {
        state_ = State::Complete;
      }
      return;
  }
}

// "1a2b" or "1a2b;name=value": the next chunk's size in hexadecimal; 0 for the last one.
bool HttpResponse::readChunkSize(const QByteArray& line) {
  const qsizetype extension = line.indexOf(';');
  const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
  if (digits.isEmpty() || digits.size() > 12) {
    return false;
  }
  qint64 size = 0;
  for (char c : digits) {
    const int digit = hexDigit(c);
    if (digit < 0) {
      return false;
    }
    size = size * 16 + digit;
  }
  remaining_ = size;
  chunkPart_ = size == 0 ? ChunkPart::Trailers : ChunkPart::Data;
  return true;
}
