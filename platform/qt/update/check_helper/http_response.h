#pragma once
// An HTTP/1.1 response read as its bytes arrive: the status line and the headers, bounded in size
// like the feed itself, then the body by its framing (a Content-Length, chunks, or everything up
// to the end of the connection), handed on as it comes and never kept here. Interim answers
// (100 Continue, 103 Early Hints) are passed over, their lines counted in the bound.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

class HttpResponse {
 public:
  enum class State {
    Head,       // the status line and headers are still coming
    Body,       // the head is complete; the body is coming
    Complete,   // the whole response is here
    TooLarge,   // the head, or a chunk's size line, passed its bound
    Malformed,  // not an HTTP/1.x response, or one whose framing cannot be read
  };

  // `maxHeadBytes` bounds the status lines and headers together, interim answers and a chunked
  // body's trailers included.
  explicit HttpResponse(qint64 maxHeadBytes) : headRoom_(maxHeadBytes) {}

  State state() const { return state_; }
  // Once the head is complete: the status, 100 to 999, and a header's value by its name (in any
  // case), the first one when there are several; empty when there is none.
  int status() const { return status_; }
  QByteArray header(QByteArrayView name) const;

  // Reads the next bytes of the connection. What they hold of the body is appended to `body`.
  // Once the state is neither Head nor Body, nothing more is read.
  State take(QByteArrayView bytes, QByteArray& body);
  // The connection has ended: a body read to the end of the connection is then complete; any
  // other response that is not is Malformed.
  State end();
  // The head is all that is wanted (a redirect, an error): the body is left unread.
  void stopAfterHead();

 private:
  enum class Framing { None, Length, Chunked, UntilClose };
  enum class ChunkPart { Size, Data, DataEnd, Trailers };

  bool takeLine(QByteArrayView& bytes, QByteArray& line, qint64& room);
  void readHead(QByteArrayView& bytes);
  bool readStatusLine(const QByteArray& line);
  bool readHeaderLine(const QByteArray& line);
  void startBody();
  void readBody(QByteArrayView& bytes, QByteArray& body);
  void readChunked(QByteArrayView& bytes, QByteArray& body);
  bool readChunkSize(const QByteArray& line);
  void fail(State state);

  State state_ = State::Head;
  qint64 headRoom_;
  QByteArray partialLine_;
  bool statusRead_ = false;
  int status_ = 0;
  QList<QPair<QByteArray, QByteArray>> headers_;
  Framing framing_ = Framing::None;
  qint64 remaining_ = 0;  // of the body (Length) or of the current chunk
  ChunkPart chunkPart_ = ChunkPart::Size;
};
