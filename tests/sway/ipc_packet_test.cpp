// The wire format's framing: whole packets out of any cutting of the stream, and a broken or
// hostile header stops the reader without allocating what it claims.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sway/ipc_packet.h"

namespace {

using sway::Packet;
using sway::PacketReader;

// Builds the 14 bytes of a header: 6 of magic, then length and type copied as they lie in memory.
// The length is the caller's word and is not checked against any payload, so the tests can make
// headers that lie.
QByteArray header(const char* magic, uint32_t length, uint32_t type) {
  QByteArray bytes(magic, 6);
  bytes.append(reinterpret_cast<const char*>(&length), 4);
  bytes.append(reinterpret_cast<const char*>(&type), 4);
  return bytes;
}

TEST(SwayPacket, EncodesTheHeaderInHostOrderBeforeThePayload) {
  const QByteArray bytes = sway::encodePacket(4, "{}");
  // The payload is 2 bytes long, so the length field holds 2: it counts the payload alone, not the
  // 14 bytes of header.
  EXPECT_EQ(bytes, header("i3-ipc", 2, 4) + "{}");
}

TEST(SwayPacket, ReassemblesPacketsFedOneByteAtATime) {
  const QByteArray stream =
      sway::encodePacket(0x80000003u, "{\"a\":1}") + sway::encodePacket(0x80000005u, "");
  PacketReader reader;
  std::vector<Packet> packets;
  for (char byte : stream) {
    // After each byte the reader is asked again, so every possible cut is tried, within the header
    // and within the payload. A part of a packet must give nothing and must not count as a fault.
    reader.append(&byte, 1);
    while (std::optional<Packet> packet = reader.next())
      packets.push_back(*packet);
  }
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].type, 0x80000003u);
  EXPECT_EQ(packets[0].payload, "{\"a\":1}");
  EXPECT_EQ(packets[1].type, 0x80000005u);
  // The second packet is whole with its 14th header byte: a length of 0 must give a packet, not a
  // wait for more bytes.
  EXPECT_TRUE(packets[1].payload.isEmpty());
  EXPECT_FALSE(reader.broken());
}

TEST(SwayPacket, GivesEveryPacketOfOneLargeRead) {
  QByteArray stream;
  // The payloads grow from one digit (0) to four (4999), so the packets differ in length and a
  // wrong step from one to the next would show.
  for (int i = 0; i < 5000; ++i)
    stream += sway::encodePacket(0x80000003u, QByteArray::number(i));
  PacketReader reader;
  reader.append(stream.constData(), static_cast<size_t>(stream.size()));
  int count = 0;
  while (std::optional<Packet> packet = reader.next()) {
    // The count is also the payload expected next, so a lost, doubled or swapped packet fails here
    // and not just in the total.
    EXPECT_EQ(packet->payload, QByteArray::number(count));
    ++count;
  }
  EXPECT_EQ(count, 5000);
}

struct BrokenStream {
  const char* name;
  QByteArray bytes;
  // The row's name stands for it in test names.
  friend void PrintTo(const BrokenStream& row, std::ostream* out) { *out << row.name; }
};

class SwayBrokenStream : public ::testing::TestWithParam<BrokenStream> {};

TEST_P(SwayBrokenStream, BreaksTheReaderForGood) {
  PacketReader reader;
  const QByteArray& bytes = GetParam().bytes;
  reader.append(bytes.constData(), static_cast<size_t>(bytes.size()));
  EXPECT_FALSE(reader.next());
  EXPECT_TRUE(reader.broken());
  EXPECT_FALSE(reader.fault().empty());
  // Even a well-formed packet after the fault is not taken for one.
  const QByteArray good = sway::encodePacket(1, "[]");
  reader.append(good.constData(), static_cast<size_t>(good.size()));
  EXPECT_FALSE(reader.next());
}

// WrongMagic errs in the sixth byte alone; its length of 2 fits its payload. The two length rows
// bring no payload, so the reader has to refuse them by the header. The text row has 17 bytes,
// enough for a whole header.
INSTANTIATE_TEST_SUITE_P(
    Headers, SwayBrokenStream,
    ::testing::Values(BrokenStream{"WrongMagic", header("i3-ipX", 2, 0) + "[]"},
                      BrokenStream{"TextInsteadOfAHeader", "HTTP/1.1 200 OK\r\n"},
                      BrokenStream{"LengthOverTheLimit",
                                   header("i3-ipc", sway::kMaxPayloadBytes + 1, 4)},
                      BrokenStream{"LengthOfFourGigabytes", header("i3-ipc", 0xFFFFFFFFu, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwayPacket, WaitsForTheRestOfAHeaderThatStartsRight) {
  PacketReader reader;
  reader.append("i3-", 3);
  EXPECT_FALSE(reader.next());
  EXPECT_FALSE(reader.broken());
  // Drops the 3 bytes already fed, so both pieces together make exactly one packet.
  const QByteArray rest = sway::encodePacket(7, "{}").mid(3);
  reader.append(rest.constData(), static_cast<size_t>(rest.size()));
  std::optional<Packet> packet = reader.next();
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->type, 7u);
}

}  // namespace
