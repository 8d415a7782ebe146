// The sway client against a peer that misbehaves: every fault ends in a handled outcome with a
// reason, within the deadline, and the connection is dropped where its framing is lost.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <atomic>
#include <chrono>

#include "platform/sway/ipc_channels.h"
#include "platform/sway/window_system.h"
#include "tests/support/event_loop_wait.h"
#include "tests/sway/fake_sway.h"

namespace {

using namespace std::chrono_literals;
using swaytest::FakeConnection;
using swaytest::FakeSway;

// The 14 bytes before a payload: the six letters of the magic, then length and type as 32-bit
// numbers in the machine's byte order. The length is free to disagree with what follows, which
// encodePacket() would not allow.
QByteArray header(uint32_t length, uint32_t type) {
  QByteArray bytes("i3-ipc");
  bytes.append(reinterpret_cast<const char*>(&length), 4);
  bytes.append(reinterpret_cast<const char*>(&type), 4);
  return bytes;
}

constexpr uint32_t kGetTree = static_cast<uint32_t>(sway::Request::GetTree);
constexpr uint32_t kWindowEvent = static_cast<uint32_t>(sway::EventType::Window);

// ---- Requests -------------------------------------------------------------------------------

struct BadReply {
  const char* name;
  // Runs on the fake's thread after the request was read. When it returns, the connection ends, so
  // a row that wants it to stay open must block.
  std::function<void(FakeConnection&)> answer;  // to one GET_TREE
  // The row's name stands for it in test names.
  friend void PrintTo(const BadReply& row, std::ostream* out) { *out << row.name; }
};

class SwayBadReply : public ::testing::TestWithParam<BadReply> {};

// Each bad answer must cost just the one request. The first request ever served gets the row's
// answer and the second a good tree; since the client has to drop the first connection, the second
// request arrives on a new one.
TEST_P(SwayBadReply, FailsTheRequestInTimeAndTheNextOneConnectsAgain) {
  // Counts over all connections, which run on separate threads, hence atomic. It is declared
  // before the fake so that it outlives the fake's threads.
  std::atomic<int> served{0};
  FakeSway fake([&](FakeConnection& connection) {
    while (connection.readRequest()) {
      if (served++ == 0) {
        GetParam().answer(connection);
        // Leaving the script ends this connection; a client that tried to reuse it would fail the
        // second request as well.
        return;
      }
      connection.send(kGetTree, R"({"id": 1, "type": "root"})");
    }
  });
  // The client gives up after 300 ms. The limit of 2 s below leaves room for a slow machine and
  // still catches a wait without a deadline.
  sway::RequestChannel channel(fake.socketPath(), 300ms);
  std::string error;
  const auto started = sway::Clock::now();
  EXPECT_FALSE(channel.request(sway::Request::GetTree, {}, error));
  EXPECT_LT(sway::Clock::now() - started, 2s);
  EXPECT_FALSE(error.empty());
  // Cleared so that a message printed by the next check belongs to the second request.
  error.clear();
  const std::optional<QJsonDocument> next = channel.request(sway::Request::GetTree, {}, error);
  ASSERT_TRUE(next) << error;
  EXPECT_EQ(next->object().value("type").toString(), "root");
  // Two connections for two requests: the client neither kept the spoiled one nor tried the failed
  // request again by itself.
  EXPECT_EQ(fake.connections(), 2);
}

// The rows fail at different stages: no bytes, an early end, a header that cannot be accepted, and
// a complete packet with an unusable content. "Silent" reads once more and so blocks until the
// client leaves; returning at once would make it the same as "ClosesAtOnce".
// "ClosesInsideThePayload" promises 100 bytes and sends 6.
INSTANTIATE_TEST_SUITE_P(
    Replies, SwayBadReply,
    ::testing::Values(
        BadReply{"Silent", [](FakeConnection& c) { c.readRequest(); }},
        BadReply{"ClosesAtOnce", [](FakeConnection&) {}},
        BadReply{"ClosesInsideThePayload",
                 [](FakeConnection& c) { c.sendRaw(header(100, kGetTree) + "{\"id\":"); }},
        BadReply{"LengthOverTheLimit",
                 [](FakeConnection& c) {
                   // One byte over the limit, and no payload follows: the client has to judge by
                   // the header alone, before it waits for or stores that much.
                   c.sendRaw(header(sway::kMaxPayloadBytes + 1, kGetTree));
                   // Keeps the connection open, so the failure cannot come from the end of the
                   // stream.
                   c.readRequest();
                 }},
        BadReply{"WrongMagic",
                 [](FakeConnection& c) {
                   // Longer than a 14-byte header, so the client has enough bytes to find the
                   // magic wrong and need not wait for more.
                   c.sendRaw("xx-ipc and no header after it");
                   c.readRequest();
                 }},
        BadReply{"NoJson", [](FakeConnection& c) { c.send(kGetTree, "{\"id\": 1, "); }},
        BadReply{"AnotherRequestsReply", [](FakeConnection& c) { c.send(7, "{}"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwayRequests, NoSocketIsAFailureWithItsReason) {
  sway::RequestChannel channel("/nonexistent/sway-ipc.sock", 300ms);
  std::string error;
  EXPECT_FALSE(channel.request(sway::Request::GetTree, {}, error));
  // The reason names the path that was tried. With an empty path there is none to name, so the
  // message points to the SWAYSOCK variable instead.
  EXPECT_NE(error.find("/nonexistent/sway-ipc.sock"), std::string::npos) << error;
  sway::RequestChannel unnamed("", 300ms);
  EXPECT_FALSE(unnamed.request(sway::Request::GetTree, {}, error));
  EXPECT_NE(error.find("SWAYSOCK"), std::string::npos) << error;
}

TEST(SwayRequests, ACommandRefusedGivesSwaysReason) {
  // The fake answers by the text of the command: one containing "bad" gets two results, the first
  // good and the second refused, as for two commands joined by a semicolon.
  FakeSway fake(swaytest::answering("{}", [](const std::string& command) -> QByteArray {
    return command.find("bad") != std::string::npos
               ? R"([{"success": true}, {"success": false, "error": "Unknown key 'bad'"}])"
               : R"([{"success": true}])";
  }));
  sway::RequestChannel channel(fake.socketPath(), 1s);
  const sway::CommandOutcome good = channel.runCommand("nop");
  EXPECT_TRUE(good.answered && good.succeeded);
  const sway::CommandOutcome bad = channel.runCommand("nop; bindsym bad nop");
  // answered and succeeded are separate: here sway replied properly and said no, which differs
  // from a connection that failed. One refused part makes the whole outcome a failure, with that
  // part's error.
  EXPECT_TRUE(bad.answered);
  EXPECT_FALSE(bad.succeeded);
  EXPECT_EQ(bad.error, "Unknown key 'bad'");
}

// ---- Events ---------------------------------------------------------------------------------

// Consents to a subscription, then sends `then`.
FakeSway::Script subscribedThen(std::function<void(FakeConnection&)> then) {
  // then is copied into the script, which runs later on the fake's thread.
  return [then](FakeConnection& connection) {
    std::optional<sway::Packet> request = connection.readRequest();
    if (!request)
      return;
    // The consent must go out before any event, since the client is still waiting for the reply to
    // its request.
    connection.send(request->type, "{\"success\":true}");
    if (request->type == static_cast<uint32_t>(sway::Request::Subscribe)) {
      then(connection);
      // Holds the connection open until the client goes.
      while (connection.readRequest()) {
      }
    }
  };
}

// A well-formed focus event whose container id serves as a serial number, so a test can tell which
// events arrived and in what order.
QByteArray windowEvent(int id) {
  return sway::encodePacket(
      kWindowEvent, R"({"change": "focus", "container": {"id": )" + QByteArray::number(id) + "}}");
}

// Collects both outcomes of a subscription: ids of the events delivered, and the reason of each
// loss reported.
struct Received {
  std::vector<int> ids;
  std::vector<std::string> losses;
};

// Subscribes to window events with callbacks that fill received by reference. The result tells
// whether the subscription was accepted.
bool subscribe(sway::EventChannel& channel, Received& received) {
  std::string error;
  return channel.subscribe(
      {"window"},
      [&received](sway::EventType, const QJsonObject& event) {
        received.ids.push_back(event.value("container").toObject().value("id").toInt());
      },
      [&received](const std::string& reason) { received.losses.push_back(reason); }, error);
}

TEST(SwayEvents, ArriveInOrderHoweverTheStreamIsCut) {
  QByteArray stream;
  for (int id = 1; id <= 50; ++id)
    stream += windowEvent(id);
  FakeSway fake(subscribedThen([stream](FakeConnection& connection) {
    // The first half a byte at a time, the rest in one write.
    for (qsizetype i = 0; i < stream.size() / 2; ++i)
      connection.sendRaw(stream.mid(i, 1));
    connection.sendRaw(stream.mid(stream.size() / 2));
  }));
  sway::EventChannel channel(fake.socketPath(), 1s);
  Received received;
  ASSERT_TRUE(subscribe(channel, received));
  ASSERT_TRUE(test_support::waitUntil([&] { return received.ids.size() == 50; }));
  for (int id = 1; id <= 50; ++id)
    EXPECT_EQ(received.ids[static_cast<size_t>(id - 1)], id);
  EXPECT_TRUE(received.losses.empty());
}

TEST(SwayEvents, AnEventThatIsNoJsonIsDroppedAndTheStreamGoesOn) {
  FakeSway fake(subscribedThen([](FakeConnection& connection) {
    connection.sendRaw(sway::encodePacket(kWindowEvent, "{\"change\": ") +
                       sway::encodePacket(kWindowEvent, "[1, 2]") + windowEvent(8));
  }));
  sway::EventChannel channel(fake.socketPath(), 1s);
  Received received;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(subscribe(channel, received));
  ASSERT_TRUE(test_support::waitUntil([&] { return !received.ids.empty(); }));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(received.ids, std::vector<int>{8});
  EXPECT_TRUE(received.losses.empty());
  // One line for the two dropped events.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

struct BadStream {
  const char* name;
  // Empty means that the stream simply ends after the good event.
  QByteArray bytes;  // after one good event
  // The row's name stands for it in test names.
  friend void PrintTo(const BadStream& row, std::ostream* out) { *out << row.name; }
};

class SwayBadEventStream : public ::testing::TestWithParam<BadStream> {};

TEST_P(SwayBadEventStream, EndsInOneLossAfterTheEventsBeforeIt) {
  const QByteArray bytes = GetParam().bytes;
  FakeSway fake([bytes](FakeConnection& connection) {
    if (!connection.readRequest())
      return;
    connection.send(static_cast<uint32_t>(sway::Request::Subscribe), "{\"success\":true}");
    connection.sendRaw(windowEvent(3) + bytes);
    // Returning closes the connection; a stream that is merely broken is not read further.
  });
  sway::EventChannel channel(fake.socketPath(), 1s);
  Received received;
  ASSERT_TRUE(subscribe(channel, received));
  ASSERT_TRUE(test_support::waitUntil([&] { return !received.losses.empty(); }));
  // Whatever else is pending is handled too; still one loss.
  test_support::waitUntil([] { return false; }, 50ms);
  EXPECT_EQ(received.ids, std::vector<int>{3});
  EXPECT_EQ(received.losses.size(), 1u);
  EXPECT_FALSE(received.losses[0].empty());
  EXPECT_FALSE(channel.isSubscribed());
}

// "LengthOverTheLimit" is a lone header, and the 64 letters of "Garbage" are more than one
// header's worth. In both rows the close follows right behind the bad bytes, so two causes of loss
// come together and must still be reported as one.
INSTANTIATE_TEST_SUITE_P(Streams, SwayBadEventStream,
                         ::testing::Values(BadStream{"Closed", {}},
                                           BadStream{
                                               "LengthOverTheLimit",
                                               header(sway::kMaxPayloadBytes + 1, kWindowEvent)},
                                           BadStream{"Garbage", QByteArray(64, 'x')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwayEvents, ARefusedSubscriptionIsAFailure) {
  // The reply is well formed and of the right type; the refusal lies in its content. The client
  // has to read success, not just take any reply as consent.
  FakeSway fake([](FakeConnection& connection) {
    if (std::optional<sway::Packet> request = connection.readRequest())
      connection.send(request->type, "{\"success\":false}");
  });
  sway::EventChannel channel(fake.socketPath(), 1s);
  Received received;
  EXPECT_FALSE(subscribe(channel, received));
  EXPECT_FALSE(channel.isSubscribed());
}

// ---- The window system on a misbehaving sway ------------------------------------------------

TEST(SwayWindowSystemFaults, ABindingSwayRefusesIsARefusalWithSwaysReason) {
  FakeSway fake(swaytest::answering("{}", [](const std::string&) -> QByteArray {
    return R"([{"success": false, "parse_error": true, "error": "Unknown key or button 'w'"}])";
  }));
  sway::WindowSystem windows(fake.socketPath());
  const platform::HotKeyRegistration refused = windows.registerHotKey({13, platform::kCtrl}, [] {});
  EXPECT_FALSE(refused.accepted());
  EXPECT_NE(refused.refusal.find("Unknown key or button 'w'"), std::string::npos)
      << refused.refusal;
}

TEST(SwayWindowSystemFaults, AnAnswerThatIsNoTreeGivesNoWindows) {
  // Valid JSON in the wrong shape: an array, a string, and an object whose "nodes" is an object
  // where a list belongs. None of them may be taken for a window.
  for (const QByteArray& tree :
       {QByteArray("[]"), QByteArray("\"root\""), QByteArray(R"({"nodes": {"id": 5}})")}) {
    FakeSway fake(swaytest::answering(tree));
    sway::WindowSystem windows(fake.socketPath());
    EXPECT_TRUE(windows.windowList().empty()) << tree.toStdString();
    // 5 is also the id inside the third answer, so a search that walked into the misshapen "nodes"
    // would have something to find.
    EXPECT_FALSE(windows.activateApplication(5)) << tree.toStdString();
  }
}

TEST(SwayWindowSystemFaults, WithoutSwayEveryOperationFailsAndOneLineSaysWhy) {
  testing::internal::CaptureStderr();
  {
    sway::WindowSystem windows("/nonexistent/sway-ipc.sock", 300ms);
    EXPECT_TRUE(windows.windowList().empty());
    EXPECT_TRUE(windows.processWindows(1).empty());
    EXPECT_FALSE(windows.raiseWindow(5));
    EXPECT_FALSE(windows.activateApplication(1));
    windows.observeActivations([](const platform::Activation&) {});
    const platform::HotKeyRegistration refused =
        windows.registerHotKey({13, platform::kCtrl}, [] {});
    EXPECT_FALSE(refused.accepted());
    EXPECT_FALSE(refused.refusal.empty());
    windows.unregisterHotKey(1);
  }
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("sway"), std::string::npos) << errors;
}

}  // namespace
