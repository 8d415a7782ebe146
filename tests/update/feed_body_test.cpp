/*
 * Feeds plain and compressed text to a FeedBody piece by piece and checks the state it ends in. A
 * body is made with a size limit and the name of an encoding, takes bytes through append() while
 * it is Growing, and gives its verdict at end(). Growing after end() means success, and take()
 * then yields the decoded text. TooLarge and Unreadable are the two ways to go wrong, and
 * appendInPieces() stops at either.
 */
#include "platform/qt/update/check_helper/feed_body.h"

#include <gtest/gtest.h>

#include "tests/update/gzip_body.h"

// Must stay outside the unnamed namespace: GoogleTest finds it by argument-dependent lookup in the
// namespace of FeedBody.
void PrintTo(FeedBody::State state, std::ostream* out) {
  // Indexed by the enum's value, so the names have to keep its order and a new state needs one
  // here.
  constexpr const char* kNames[] = {"Growing", "TooLarge", "Unreadable"};
  *out << kNames[static_cast<int>(state)];
}

namespace {

constexpr qint64 kLimit = 64 * 1024;

// Appends `bytes` in pieces of `pieceSize`, as a slow server sends them; stops once the body
// has gone wrong. Returns how many bytes were appended.
qint64 appendInPieces(FeedBody& body, const QByteArray& bytes, qsizetype pieceSize) {
  qsizetype offset = 0;
  while (offset < bytes.size() && body.state() == FeedBody::State::Growing) {
    body.append(bytes.mid(offset, pieceSize));
    offset += pieceSize;
  }
  // `offset` moves by whole pieces and can pass the end: 65,537 bytes in pieces of 1000 leave it
  // at 66,000.
  return std::min(offset, bytes.size());
}

// JSON of exactly `size` bytes. The numbers may be cut anywhere, as they sit inside a string, and
// the last two bytes close it. `size` must leave room for the opening text.
QByteArray textOf(qsizetype size) {
  QByteArray text = R"({"latestVersion": "1.2", "notes": ")";
  while (text.size() < size - 2) {
    text += QByteArray::number(text.size()) + ' ';
  }
  return text.left(size - 2) + "\"}";
}

// A gzip header, then empty stored blocks that never end the stream: `size` bytes in all.
QByteArray endlessEmptyBlocks(qsizetype size) {
  QByteArray bytes = QByteArray::fromHex("1f8b0800000000000003");
  // The length is 10 plus a multiple of 5, so 65,537 is rounded up to 65,540.
  while (bytes.size() < size) {
    bytes += QByteArray::fromHex("000000ffff");
  }
  return bytes;
}

TEST(FeedBodyTest, ReadsPlainAndCompressedTextInAnyPieces) {
  const QByteArray text = textOf(5000);
  struct Case {
    const char* encoding;
    QByteArray bytes;
  };
  // Encoding names are matched regardless of case and surrounding spaces, and x-gzip means gzip.
  const std::vector<Case> cases = {
      {"", text},
      {"identity", text},
      {"gzip", gzipped(text)},
      {" X-GZip ", gzipped(text)},
      {"deflate", qCompress(text).mid(4)},  // the zlib framing, without Qt's length in front
  };
  for (const Case& c : cases) {
    // One-byte pieces split every header and trailer; the last size sends everything at once.
    for (qsizetype pieceSize : {qsizetype{1}, qsizetype{100}, c.bytes.size()}) {
      SCOPED_TRACE(std::string(c.encoding) + " in pieces of " + std::to_string(pieceSize));
      FeedBody body(kLimit, c.encoding);
      appendInPieces(body, c.bytes, pieceSize);
      EXPECT_EQ(body.end(), FeedBody::State::Growing);
      EXPECT_EQ(body.take(), text);
    }
  }
}

TEST(FeedBodyTest, TheLimitHoldsForTheBytesReceivedAndForWhatTheyInflateTo) {
  struct Case {
    const char* what;
    const char* encoding;
    QByteArray bytes;
    FeedBody::State state;
  };
  // The endless blocks produce no output, so only the count of received bytes can stop them.
  const std::vector<Case> cases = {
      {"plain, exactly the limit", "", textOf(kLimit), FeedBody::State::Growing},
      {"plain, one past", "", textOf(kLimit + 1), FeedBody::State::TooLarge},
      {"inflates to exactly the limit", "gzip", gzipped(textOf(kLimit)), FeedBody::State::Growing},
      {"inflates to one past", "gzip", gzipped(textOf(kLimit + 1)), FeedBody::State::TooLarge},
      // Inflates to nothing, however long it goes on.
      {"empty blocks without end", "gzip", endlessEmptyBlocks(kLimit + 1),
       FeedBody::State::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeedBody body(kLimit, c.encoding);
    appendInPieces(body, c.bytes, 1000);
    EXPECT_EQ(body.end(), c.state);
  }
}

TEST(FeedBodyTest, ABombIsRefusedAfterItsFirstFewBytes) {
  const QByteArray bomb = gzippedSpaces(qint64{16} << 20);
  FeedBody body(kLimit, "gzip");
  const qint64 appended = appendInPieces(body, bomb, 16);
  EXPECT_EQ(body.state(), FeedBody::State::TooLarge);
  // Deflate shrinks by at most about 1032 to 1, so passing 64 KiB takes at least some 64 bytes of
  // input. The bound leaves room for headers and 16-byte pieces, yet shows that inflating stops
  // long before the 16 MiB.
  EXPECT_LT(appended, 1024);
}

TEST(FeedBodyTest, UnknownEncodingsAndBrokenStreamsAreUnreadable) {
  const QByteArray text = textOf(3000);
  const QByteArray compressed = gzipped(text);
  // Refused by the constructor, before any byte arrives.
  EXPECT_EQ(FeedBody(kLimit, "br").state(), FeedBody::State::Unreadable);
  EXPECT_EQ(FeedBody(kLimit, "gzip, gzip").state(), FeedBody::State::Unreadable);
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  QByteArray corrupted = compressed;
  corrupted[corrupted.size() / 2] = static_cast<char>(~corrupted[corrupted.size() / 2]);
  // The shortened stream and the empty one show their fault only at end(), since more bytes could
  // still have followed. The extra byte shows that nothing may come after the gzip stream.
  const std::vector<Case> cases = {
      {"plain text labelled gzip", text},
      {"cut short by one byte", compressed.left(compressed.size() - 1)},
      {"one byte flipped in the middle", corrupted},
      {"a byte more after the end", compressed + "x"},
      {"no bytes at all", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FeedBody body(kLimit, "gzip");
    appendInPieces(body, c.bytes, 100);
    EXPECT_EQ(body.end(), FeedBody::State::Unreadable);
  }
}

}  // namespace
