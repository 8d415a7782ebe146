/*
 * Builds packets for sway and cuts the bytes received back into packets. append() takes bytes in
 * pieces of whatever size, and next() hands out one packet per call, so a caller repeats it until
 * it returns nothing.
 */
#include "platform/sway/ipc_packet.h"

#include <algorithm>
#include <cstring>

namespace sway {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr size_t kMagicBytes = sizeof kMagic;

// Compacting only past this keeps a stream of small events from copying the buffer each time.
constexpr qsizetype kCompactAfterBytes = 64 * 1024;

uint32_t readUint32(const char* at) {
  uint32_t value;
  // Copied bytewise because the field may lie at an unaligned address.
  std::memcpy(&value, at, sizeof value);
  return value;
}

void appendUint32(QByteArray& out, uint32_t value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

QByteArray encodePacket(uint32_t type, const QByteArray& payload) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(kHeaderBytes) + payload.size());
  out.append(kMagic, kMagicBytes);
  appendUint32(out, static_cast<uint32_t>(payload.size()));
  appendUint32(out, type);
  out.append(payload);
  return out;
}

void PacketReader::append(const char* data, size_t size) {
  if (broken())
    return;
  if (consumed_ == buffer_.size()) {
    buffer_.clear();
    consumed_ = 0;
  } else if (consumed_ > kCompactAfterBytes) {
    buffer_.remove(0, consumed_);
    consumed_ = 0;
  }
  buffer_.append(data, static_cast<qsizetype>(size));
}

std::optional<Packet> PacketReader::next() {
  if (broken())
    return std::nullopt;
  const char* start = buffer_.constData() + consumed_;
  const size_t available = static_cast<size_t>(buffer_.size() - consumed_);
  // Only the bytes that have arrived are compared, so a wrong header shows early: with 3
  // available, they must be "i3-".
  if (std::memcmp(start, kMagic, std::min(available, kMagicBytes)) != 0) {
    fault_ = "a message without the IPC header";
    return std::nullopt;
  }
  if (available < kHeaderBytes)
    return std::nullopt;
  const uint32_t length = readUint32(start + kMagicBytes);
  // Checked before waiting for the payload, so an excessive length is never buffered towards.
  if (length > kMaxPayloadBytes) {
    fault_ = "a message of " + std::to_string(length) + " bytes, over the limit of " +
             std::to_string(kMaxPayloadBytes);
    return std::nullopt;
  }
  // Nothing is consumed until the packet is whole: a 20-byte payload needs 34 bytes available.
  if (available < kHeaderBytes + length)
    return std::nullopt;
  Packet packet;
  packet.type = readUint32(start + kMagicBytes + sizeof(uint32_t));
  // A deep copy, so the packet survives later changes to the buffer.
  packet.payload = QByteArray(start + kHeaderBytes, static_cast<qsizetype>(length));
  consumed_ += static_cast<qsizetype>(kHeaderBytes + length);
  return packet;
}

}  // namespace sway
