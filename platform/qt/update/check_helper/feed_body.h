#pragma once
// The feed's body as it arrives: inflated when the server compressed it, and bounded in size.

#include <memory>

#include <QByteArray>
#include <QByteArrayView>

class FeedBody {
 public:
  enum class State {
    Growing,     // nothing wrong so far
    TooLarge,    // the bytes received, or what they inflate to, passed the limit
    Unreadable,  // an encoding this program does not read, or a broken compressed stream
  };

  // `contentEncoding` is the answer's Content-Encoding header: empty or "identity" for the plain
  // text, "gzip" or "deflate" for a compressed one; anything else is Unreadable from the start.
  FeedBody(qint64 maxBytes, QByteArrayView contentEncoding);
  ~FeedBody();
  FeedBody(const FeedBody&) = delete;
  FeedBody& operator=(const FeedBody&) = delete;

  State state() const { return state_; }
  // How many more bytes may be received before the body is too large.
  qint64 room() const { return maxBytes_ - received_; }

  // Takes the next bytes as received. Once the state is not Growing, it stays so.
  State append(QByteArrayView received);
  // The answer is complete: a compressed body that stopped short of its end is Unreadable.
  State end();
  // The text, once end() has left the state Growing.
  QByteArray take() { return std::move(text_); }

 private:
  class Inflater;

  State inflate(QByteArrayView received);

  qint64 maxBytes_;
  qint64 received_ = 0;
  State state_ = State::Growing;
  QByteArray text_;
  std::unique_ptr<Inflater> inflater_;  // none for the plain text
};
