/*
 * Compresses bodies in memory by pushing input through one zlib deflate stream and collecting
 * whatever it puts out. Both functions drive the writer in the same order: writes, the last of
 * them flagged so that the gzip trailer comes out, then a single take that moves the result away.
 */
#include "tests/update/gzip_body.h"

#include <zlib.h>

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // deflate's largest window, gzip framing

class GzipWriter {
 public:
  GzipWriter() {
    // Run-length matching compresses long runs as well as the default, many times faster.
    deflateInit2(&stream_, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 9, Z_RLE);
  }
  ~GzipWriter() { deflateEnd(&stream_); }

  void write(const QByteArray& bytes, bool last) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    char buffer[16 * 1024];
    // A completely filled buffer means deflate may hold more output, so only leftover room ends
    // the loop.
    do {
      stream_.next_out = reinterpret_cast<Bytef*>(buffer);
      stream_.avail_out = sizeof buffer;
      deflate(&stream_, last ? Z_FINISH : Z_NO_FLUSH);
      out_.append(buffer, static_cast<qsizetype>(sizeof buffer - stream_.avail_out));
    } while (stream_.avail_out == 0);
  }

  QByteArray take() { return std::move(out_); }

 private:
  z_stream stream_{};
  QByteArray out_;
};

}  // namespace

QByteArray gzippedSpaces(qint64 size) {
  constexpr qint64 kChunk = 1024 * 1024;
  const QByteArray spaces(kChunk, ' ');
  GzipWriter writer;
  // Size 0 still gets its finishing write, and 2 MiB ends on a full chunk, not an empty one.
  for (qint64 left = size;; left -= kChunk) {
    const bool last = left <= kChunk;
    writer.write(last ? spaces.left(left) : spaces, last);
    if (last) {
      return writer.take();
    }
  }
}

QByteArray gzipped(const QByteArray& text) {
  GzipWriter writer;
  writer.write(text, true);
  return writer.take();
}
