// Answers as a server sends them, read whole and a byte at a time: the same outcome either way.
#include <gtest/gtest.h>

#include "platform/qt/update/check_helper/http_response.h"

namespace {

using State = HttpResponse::State;

struct Read {
  State state;
  int status;
  QByteArray body;
};

// Reads `answer` in pieces of `step` bytes (all at once for 0), then the end of the connection
// unless `open`.
Read readAnswer(const QByteArray& answer, qsizetype step, bool open = false,
                qint64 maxHead = 1024) {
  HttpResponse response(maxHead);
  QByteArray body;
  for (qsizetype at = 0; at<answer.size(); at += step> 0 ? step : answer.size()) {
    response.take(QByteArrayView(answer).sliced(at).first(
                      step > 0 ? std::min(step, answer.size() - at) : answer.size()),
                  body);
  }
  if (!open) {
    response.end();
  }
  return {response.state(), response.state() == State::Malformed ? 0 : response.status(), body};
}

TEST(HttpResponseTest, BodiesAreReadByTheirFraming) {
  struct Case {
    const char* what;
    QByteArray answer;
    int status;
    QByteArray body;
  };
  const Case cases[] = {
      {"a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
      {"a length of nothing", "HTTP/1.1 200 OK\r\ncontent-length: 0\r\n\r\n", 200, ""},
      {"the same length twice",
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
      {"chunks, an extension and a trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
       "5;name=value\r\nhello\r\n1A\r\n abcdefghijklmnopqrstuvwxy\r\n0\r\nX-Trailer: t\r\n\r\n",
       200, "hello abcdefghijklmnopqrstuvwxy"},
      {"to the end of the connection", "HTTP/1.0 200 OK\r\nServer: old\r\n\r\nall of it", 200,
       "all of it"},
      {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", 200, "ok"},
      {"interim answers first",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
       200, "ok"},
      {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""},
      {"an error with its page", "HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nbusy", 503, "busy"},
      {"a status without a reason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
  };
  for (const Case& c : cases) {
    for (const qsizetype step : {0, 1, 7}) {
      SCOPED_TRACE(std::string(c.what) + ", in steps of " + std::to_string(step));
      const Read read = readAnswer(c.answer, step);
      EXPECT_EQ(read.state, State::Complete);
      EXPECT_EQ(read.status, c.status);
      EXPECT_EQ(read.body, c.body);
    }
  }
}

TEST(HttpResponseTest, AnswersThatCannotBeReadAreMalformed) {
  const QByteArray ok = "HTTP/1.1 200 OK\r\n";
  const std::pair<const char*, QByteArray> cases[] = {
      {"no HTTP at all", "<html>hello</html>\r\n\r\n"},
      {"another protocol", "SSH-2.0-OpenSSH\r\n\r\n"},
      {"HTTP/2 text", "HTTP/2 200\r\n\r\n"},
      {"a two-digit status", "HTTP/1.1 20 OK\r\n\r\n"},
      {"switching protocols", "HTTP/1.1 101 Switching\r\n\r\n"},
      {"a folded header", ok + "Content-Length: 2\r\n folded\r\n\r\nok"},
      {"a blank before the colon", ok + "Content-Length : 2\r\n\r\nok"},
      {"a header without a colon", ok + "Content-Length\r\n\r\nok"},
      {"a transfer coding besides chunks", ok + "Transfer-Encoding: gzip\r\n\r\nok"},
      {"lengths that disagree", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok"},
      {"a length that is no number", ok + "Content-Length: -2\r\n\r\nok"},
      {"a chunk size that is no number", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"},
      {"a chunk longer than it said",
       ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n"},
      {"cut short of its length", ok + "Content-Length: 10\r\n\r\nshort"},
      {"cut short of its last chunk", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel"},
      {"cut short in its head", ok + "Content-Len"},
  };
  for (const auto& [what, answer] : cases) {
    for (const qsizetype step : {0, 1}) {
      SCOPED_TRACE(std::string(what) + ", in steps of " + std::to_string(step));
      EXPECT_EQ(readAnswer(answer, step).state, State::Malformed);
    }
  }
}

// The head is bounded like the feed: status lines, headers, interim answers and trailers, all
// counted together, whatever the pieces they come in.
TEST(HttpResponseTest, AHeadPastItsRoomIsTooLargeAsSoonAsItPassesIt) {
  const QByteArray line = "X-Filler: " + QByteArray(90, 'x') + "\r\n";  // 102 bytes
  const QByteArray ok = "HTTP/1.1 200 OK\r\n";
  const std::pair<const char*, QByteArray> cases[] = {
      {"many headers", ok + line.repeated(20)},
      {"one endless header", ok + "X-Filler: " + QByteArray(2000, 'x')},
      {"a status line without end", "HTTP/1.1 200 " + QByteArray(2000, 'x')},
      {"interim answers without end", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(60)},
      {"trailers without end",
       ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n" + line.repeated(20)},
      {"a chunk size line without end",
       ok + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray(2000, '0')},
  };
  for (const auto& [what, answer] : cases) {
    for (const qsizetype step : {0, 1, 100}) {
      SCOPED_TRACE(std::string(what) + ", in steps of " + std::to_string(step));
      EXPECT_EQ(readAnswer(answer, step, true).state, State::TooLarge);
    }
  }
  // A head of exactly the room is read, one byte more is not.
  const auto head = [&](qsizetype size) {
    const QByteArray start = ok + line.repeated(9) + "X-Last: ";
    return start + QByteArray(size - start.size() - 4, 'y') + "\r\n\r\n";
  };
  EXPECT_EQ(readAnswer(head(1024) + "body", 0).state, State::Complete);
  EXPECT_EQ(readAnswer(head(1025) + "body", 0).state, State::TooLarge);
}

TEST(HttpResponseTest, HeadersAreFoundByNameInAnyCase) {
  HttpResponse response(1024);
  QByteArray body;
  response.take("HTTP/1.1 302 Found\r\nlocation:  https://e.org/a  \r\nLOCATION: second\r\n\r\n",
                body);
  ASSERT_EQ(response.state(), State::Body);
  EXPECT_EQ(response.status(), 302);
  EXPECT_EQ(response.header("Location"), "https://e.org/a");
  EXPECT_EQ(response.header("Content-Encoding"), "");
}

}  // namespace
