#include "platform/sway/ipc_channels.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonParseError>
#include <QMetaObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sway {

namespace {

// A turn of the event loop reads at most this much, so a flooding peer cannot hold the loop.
constexpr size_t kReadBudgetPerTurn = 1u << 20;
constexpr size_t kReadChunk = 64 * 1024;

std::string systemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left.count(), 1 << 30));
}

// Waits until the socket is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  while (true) {
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, millisecondsUntil(deadline));
    if (ready > 0)
      return true;
    if (ready == 0 || errno != EINTR)
      return false;
  }
}

}  // namespace

std::string socketPathFromEnvironment() {
  for (const char* name : {"SWAYSOCK", "I3SOCK"}) {
    const char* value = std::getenv(name);
    if (value && *value)
      return value;
  }
  return {};
}

// ---- IpcSocket ------------------------------------------------------------------------------

IpcSocket::IpcSocket(IpcSocket&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

IpcSocket& IpcSocket::operator=(IpcSocket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

IpcSocket::~IpcSocket() {
  close();
}

void IpcSocket::close() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

bool IpcSocket::connectTo(const std::string& path, std::string& error) {
  close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty()) {
    error = "no IPC socket is named (SWAYSOCK and I3SOCK are unset)";
    return false;
  }
  if (path.size() >= sizeof address.sun_path) {
    error = "the IPC socket's path is too long: " + path;
    return false;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = systemError("socket");
    return false;
  }
  // A Unix socket connects at once; a peer whose backlog is full answers EAGAIN, and one that
  // accepts nothing is not worth waiting for.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    error = systemError(("cannot connect to " + path).c_str());
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool IpcSocket::writeAll(const QByteArray& bytes, Clock::time_point deadline, std::string& error) {
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = send(fd_, bytes.constData() + written,
                           static_cast<size_t>(bytes.size() - written), MSG_NOSIGNAL);
    if (n > 0) {
      written += n;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd_, POLLOUT, deadline))
      continue;
    error = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK
                ? systemError("sending to sway")
                : std::string("sway took no request in time");
    return false;
  }
  return true;
}

bool IpcSocket::readAvailable(PacketReader& reader, size_t limit, std::string& error) {
  char chunk[kReadChunk];
  size_t total = 0;
  while (total < limit) {
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      reader.append(chunk, static_cast<size_t>(n));
      total += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) {
      error = "sway closed the connection";
      return false;
    }
    if (errno == EINTR)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return true;
    error = systemError("reading from sway");
    return false;
  }
  return true;
}

std::optional<Packet> IpcSocket::readPacket(PacketReader& reader, Clock::time_point deadline,
                                            std::string& error) {
  while (true) {
    if (std::optional<Packet> packet = reader.next())
      return packet;
    if (reader.broken()) {
      error = "sway sent " + reader.fault();
      return std::nullopt;
    }
    if (!waitFor(fd_, POLLIN, deadline)) {
      error = "sway did not answer in time";
      return std::nullopt;
    }
    if (!readAvailable(reader, kReadBudgetPerTurn, error)) {
      // A peer may send its last packet and close at once; the end is read again later.
      std::optional<Packet> last = reader.next();
      if (!last && reader.broken())
        error = "sway sent " + reader.fault();
      return last;
    }
  }
}

// ---- RequestChannel -------------------------------------------------------------------------

RequestChannel::RequestChannel(std::string socketPath, std::chrono::milliseconds replyTimeout)
    : socketPath_(std::move(socketPath)), replyTimeout_(replyTimeout) {}

std::optional<QJsonDocument> RequestChannel::request(Request type, const QByteArray& payload,
                                                     std::string& error) {
  const Clock::time_point deadline = Clock::now() + replyTimeout_;
  if (!socket_.isOpen() && !socket_.connectTo(socketPath_, error))
    return std::nullopt;
  PacketReader reader;
  std::optional<Packet> reply;
  if (socket_.writeAll(encodePacket(static_cast<uint32_t>(type), payload), deadline, error))
    reply = socket_.readPacket(reader, deadline, error);
  if (reply && reply->type != static_cast<uint32_t>(type)) {
    error = "sway answered another request";
    reply.reset();
  }
  QJsonParseError parse{};
  QJsonDocument json;
  if (reply) {
    json = QJsonDocument::fromJson(reply->payload, &parse);
    if (parse.error != QJsonParseError::NoError) {
      error = "sway answered with no JSON: " + parse.errorString().toStdString();
      reply.reset();
    }
  }
  if (!reply) {
    // Whatever came late would be taken for the next answer.
    socket_.close();
    return std::nullopt;
  }
  return json;
}

CommandOutcome RequestChannel::runCommand(const std::string& commands) {
  std::string error;
  const std::optional<QJsonDocument> reply =
      request(Request::RunCommand, QByteArray::fromStdString(commands), error);
  if (!reply)
    return {false, false, error};
  if (!reply->isArray() || reply->array().isEmpty())
    return {true, false, "sway answered the command with something unexpected"};
  for (const QJsonValue& result : reply->array()) {
    if (!result.toObject().value("success").toBool(false)) {
      const std::string why = result.toObject().value("error").toString().toStdString();
      return {true, false, why.empty() ? std::string("sway gave no reason") : why};
    }
  }
  return {true, true, {}};
}

// ---- EventChannel ---------------------------------------------------------------------------

EventChannel::EventChannel(std::string socketPath, std::chrono::milliseconds replyTimeout)
    : socketPath_(std::move(socketPath)), replyTimeout_(replyTimeout) {}

EventChannel::~EventChannel() {
  notifier_.reset();
}

bool EventChannel::subscribe(const std::vector<std::string>& events, EventHandler onEvent,
                             LossHandler onLoss, std::string& error) {
  QJsonArray names;
  for (const std::string& name : events)
    names.append(QString::fromStdString(name));
  const Clock::time_point deadline = Clock::now() + replyTimeout_;
  reader_ = PacketReader();
  std::optional<Packet> reply;
  if (socket_.connectTo(socketPath_, error) &&
      socket_.writeAll(encodePacket(static_cast<uint32_t>(Request::Subscribe),
                                    QJsonDocument(names).toJson(QJsonDocument::Compact)),
                       deadline, error))
    reply = socket_.readPacket(reader_, deadline, error);
  if (reply && (reply->type != static_cast<uint32_t>(Request::Subscribe) ||
                !QJsonDocument::fromJson(reply->payload).object().value("success").toBool())) {
    error = "sway refused the subscription";
    reply.reset();
  }
  if (!reply) {
    socket_.close();
    return false;
  }
  onEvent_ = std::move(onEvent);
  onLoss_ = std::move(onLoss);
  deliveries_ = std::make_unique<QObject>();
  notifier_ = std::make_unique<QSocketNotifier>(socket_.fd(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, deliveries_.get(),
                   [this] { readArrivals(); });
  // Events that came with the consent are already read.
  while (std::optional<Packet> packet = reader_.next())
    deliver(std::move(*packet));
  return true;
}

void EventChannel::readArrivals() {
  if (!socket_.isOpen())
    return;
  std::string error;
  const bool open = socket_.readAvailable(reader_, kReadBudgetPerTurn, error);
  while (std::optional<Packet> packet = reader_.next())
    deliver(std::move(*packet));
  if (reader_.broken())
    lose("sway sent " + reader_.fault());
  else if (!open)
    lose(error);
}

void EventChannel::deliver(Packet packet) {
  QMetaObject::invokeMethod(
      deliveries_.get(),
      [this, packet = std::move(packet)] {
        if ((packet.type & kEventBit) == 0)
          return;
        const QJsonDocument json = QJsonDocument::fromJson(packet.payload);
        if (!json.isObject()) {
          if (!reportedMalformed_)
            std::fputs("Pendulumware: ignored an event from sway that is no JSON object\n", stderr);
          reportedMalformed_ = true;
          return;
        }
        if (onEvent_)
          onEvent_(static_cast<EventType>(packet.type), json.object());
      },
      Qt::QueuedConnection);
}

void EventChannel::lose(const std::string& reason) {
  notifier_.reset();
  socket_.close();
  QMetaObject::invokeMethod(
      deliveries_.get(),
      [this, reason] {
        if (onLoss_)
          onLoss_(reason);
      },
      Qt::QueuedConnection);
}

}  // namespace sway
