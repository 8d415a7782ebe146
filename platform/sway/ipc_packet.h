#pragma once
// sway's IPC wire format (the same as i3's): the magic "i3-ipc", the payload's length and the
// message type as 32-bit integers in the host's byte order, then the payload, JSON text.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sway {

// The requests the program makes.
enum class Request : uint32_t {
  RunCommand = 0,
  Subscribe = 2,
  GetTree = 4,
  GetVersion = 7,
  GetConfig = 9,
  SendTick = 10,
  GetBindingState = 12,
};

// Events carry the high bit in their type.
constexpr uint32_t kEventBit = 0x80000000u;
enum class EventType : uint32_t {
  Workspace = kEventBit | 0,
  Window = kEventBit | 3,
  Binding = kEventBit | 5,
  Shutdown = kEventBit | 6,
  Tick = kEventBit | 7,
};

// sway's largest answer, the tree of a busy session, stays far below this; a longer length
// comes from a broken or hostile peer and is never allocated.
constexpr uint32_t kMaxPayloadBytes = 16u << 20;
constexpr size_t kHeaderBytes = 14;

struct Packet {
  uint32_t type = 0;
  QByteArray payload;
};

QByteArray encodePacket(uint32_t type, const QByteArray& payload);

// Cuts a byte stream into packets. A header that is not the format's, or a length over the
// limit, breaks the reader for good: nothing after it can be trusted to start a packet.
class PacketReader {
 public:
  void append(const char* data, size_t size);
  // The next whole packet; nothing while it is incomplete, or once the stream is broken.
  std::optional<Packet> next();
  bool broken() const { return !fault_.empty(); }
  // Why the stream is broken; empty while it is not.
  const std::string& fault() const { return fault_; }

 private:
  QByteArray buffer_;
  qsizetype consumed_ = 0;  // bytes of buffer_ already handed out as packets
  std::string fault_;
};

}  // namespace sway
