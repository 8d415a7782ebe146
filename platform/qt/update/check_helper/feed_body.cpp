#include "platform/qt/update/check_helper/feed_body.h"

#include <algorithm>

#include <zlib.h>

namespace {

// 15 is deflate's largest window; adding 32 reads both the gzip and the zlib framing, which
// servers send for "deflate".
constexpr int kAnyFramingWindowBits = 15 + 32;
constexpr qint64 kInflateStep = 16 * 1024;

enum class Encoding { Identity, Compressed, Unknown };

Encoding encodingOf(QByteArrayView header) {
  const QByteArray name = header.trimmed().toByteArray().toLower();
  if (name.isEmpty() || name == "identity") {
    return Encoding::Identity;
  }
  if (name == "gzip" || name == "x-gzip" || name == "deflate") {
    return Encoding::Compressed;
  }
  return Encoding::Unknown;
}

}  // namespace

class FeedBody::Inflater {
 public:
  Inflater() { ready_ = inflateInit2(&stream_, kAnyFramingWindowBits) == Z_OK; }
  ~Inflater() {
    if (ready_) {
      inflateEnd(&stream_);
    }
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool ready() const { return ready_; }
  bool finished() const { return finished_; }

  // Inflates `input` onto `text` until it is used up or `text` is `limit` bytes long. False when
  // the stream is broken, or has more after its end.
  bool inflate(QByteArrayView input, QByteArray& text, qint64 limit) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream_.avail_in = static_cast<uInt>(input.size());
    while (text.size() < limit && !finished_) {
      const qsizetype before = text.size();
      const qint64 step = std::min(kInflateStep, limit - before);
      text.resize(before + step);
      stream_.next_out = reinterpret_cast<Bytef*>(text.data() + before);
      stream_.avail_out = static_cast<uInt>(step);
      const int result = ::inflate(&stream_, Z_NO_FLUSH);
      text.resize(before + step - stream_.avail_out);
      if (result == Z_STREAM_END) {
        finished_ = true;
      } else if (result == Z_BUF_ERROR) {
        break;  // waits for more input
      } else if (result != Z_OK) {
        return false;
      } else if (stream_.avail_in == 0 && stream_.avail_out > 0) {
        break;  // all of the input is inflated
      }
    }
    return !finished_ || stream_.avail_in == 0;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
  bool finished_ = false;
};

FeedBody::FeedBody(qint64 maxBytes, QByteArrayView contentEncoding) : maxBytes_(maxBytes) {
  switch (encodingOf(contentEncoding)) {
    case Encoding::Identity:
      break;
    case Encoding::Compressed:
      inflater_ = std::make_unique<Inflater>();
      if (!inflater_->ready()) {
        state_ = State::Unreadable;
      }
      break;
    case Encoding::Unknown:
      state_ = State::Unreadable;
      break;
  }
}

FeedBody::~FeedBody() = default;

FeedBody::State FeedBody::append(QByteArrayView received) {
  if (state_ != State::Growing) {
    return state_;
  }
  received_ += received.size();
  if (received_ > maxBytes_) {
    state_ = State::TooLarge;
  } else if (inflater_) {
    state_ = inflate(received);
  } else {
    text_.append(received);
  }
  return state_;
}

FeedBody::State FeedBody::inflate(QByteArrayView received) {
  // One byte past the limit is enough to know the text is too large.
  if (!inflater_->inflate(received, text_, maxBytes_ + 1)) {
    return State::Unreadable;
  }
  return text_.size() > maxBytes_ ? State::TooLarge : State::Growing;
}

FeedBody::State FeedBody::end() {
  if (state_ == State::Growing && inflater_ && !inflater_->finished()) {
    state_ = State::Unreadable;
  }
  return state_;
}
