#pragma once
// A client of sway's IPC socket (i3's too, which speaks the same protocol) on plain POSIX
// sockets: requests answered within a deadline on one connection, and events on another,
// read from the Qt event loop as they arrive. Every failure of the peer (gone, silent, broken
// framing, no JSON) ends in a handled outcome with a reason; none blocks past its deadline.

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sway/ipc_packet.h"

class QSocketNotifier;

namespace sway {

using Clock = std::chrono::steady_clock;

// The socket the session names: SWAYSOCK, else I3SOCK; empty when neither is set.
std::string socketPathFromEnvironment();

// One non-blocking connection to the socket, closed with the object.
class IpcSocket {
 public:
  IpcSocket() = default;
  IpcSocket(const IpcSocket&) = delete;
  IpcSocket& operator=(const IpcSocket&) = delete;
  IpcSocket(IpcSocket&& other) noexcept;
  IpcSocket& operator=(IpcSocket&& other) noexcept;
  ~IpcSocket();

  // Connects at once or not at all (a peer that does not accept is not waited for).
  bool connectTo(const std::string& path, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close();

  // Writes all of `bytes` by the deadline.
  bool writeAll(const QByteArray& bytes, Clock::time_point deadline, std::string& error);
  // Reads what has arrived, at most `limit` bytes, into the reader. False, with the reason,
  // when the peer has closed the connection or the read failed.
  bool readAvailable(PacketReader& reader, size_t limit, std::string& error);
  // The next packet, waiting for it until the deadline.
  std::optional<Packet> readPacket(PacketReader& reader, Clock::time_point deadline,
                                   std::string& error);

 private:
  int fd_ = -1;
};

// What sway answered to a RUN_COMMAND: every command succeeded, or why the first that failed did.
struct CommandOutcome {
  bool answered = false;   // sway replied (it may still have refused)
  bool succeeded = false;  // every command was carried out
  std::string error;       // sway's words, or why no reply came
};

// Requests and their replies, one at a time. The connection opens at the first request; after a
// failure it is dropped, and the next request opens a new one.
class RequestChannel {
 public:
  RequestChannel(std::string socketPath, std::chrono::milliseconds replyTimeout);

  // The reply's JSON; nothing, with the reason in `error`, when sway could not be reached, did
  // not answer in time, or answered with something else than JSON.
  std::optional<QJsonDocument> request(Request type, const QByteArray& payload, std::string& error);
  // Runs sway commands (a `;`-separated list).
  CommandOutcome runCommand(const std::string& commands);

 private:
  std::string socketPath_;
  std::chrono::milliseconds replyTimeout_;
  IpcSocket socket_;
};

// A connection subscribed to events, read from the Qt event loop.
class EventChannel {
 public:
  using EventHandler = std::function<void(EventType, const QJsonObject&)>;
  using LossHandler = std::function<void(const std::string& reason)>;

  EventChannel(std::string socketPath, std::chrono::milliseconds replyTimeout);
  ~EventChannel();
  EventChannel(const EventChannel&) = delete;
  EventChannel& operator=(const EventChannel&) = delete;

  // Connects and subscribes to the events named (sway's names: "window", "binding", ...),
  // waiting for sway's consent until the deadline. From then on each event reaches `onEvent`
  // from the event loop, one per turn and in order, until the connection is lost; that reaches
  // `onLoss` once, after the events that came before it. Events that are no JSON object are
  // dropped.
  bool subscribe(const std::vector<std::string>& events, EventHandler onEvent, LossHandler onLoss,
                 std::string& error);
  bool isSubscribed() const { return socket_.isOpen(); }

 private:
  void readArrivals();
  void deliver(Packet packet);
  void lose(const std::string& reason);

  std::string socketPath_;
  std::chrono::milliseconds replyTimeout_;
  IpcSocket socket_;
  PacketReader reader_;
  std::unique_ptr<QSocketNotifier> notifier_;
  // Queued deliveries go with it when the channel goes.
  std::unique_ptr<QObject> deliveries_;
  EventHandler onEvent_;
  LossHandler onLoss_;
  bool reportedMalformed_ = false;
};

}  // namespace sway
