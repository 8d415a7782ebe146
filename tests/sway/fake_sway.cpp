/*
 * Plays the server end of sway's IPC socket with threads and blocking calls, so that a test's
 * script can read and write as plain sequential code. The constructor listens in a temporary
 * folder and starts one thread that accepts clients; each client gets a further thread, which runs
 * the script on a FakeConnection. The mutex guards the count, descriptors and server threads that
 * the accepting thread adds to. The destructor depends on its order: stop accepting, shut the
 * sockets down, join the scripts, and close the descriptors last.
 */
#include "tests/sway/fake_sway.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace swaytest {

std::optional<sway::Packet> FakeConnection::readRequest() {
  while (true) {
    // Packets already buffered are handed out before reading again, since one read may bring
    // several requests; reading first could block with a request at hand.
    if (std::optional<sway::Packet> packet = reader_.next())
      return packet;
    if (reader_.broken())
      return std::nullopt;
    char chunk[4096];
    const ssize_t n = read(fd_, chunk, sizeof chunk);
    if (n <= 0)
      return std::nullopt;
    reader_.append(chunk, static_cast<size_t>(n));
  }
}

void FakeConnection::sendRaw(const QByteArray& bytes) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a departed client into an error, where SIGPIPE would end the
    // whole test program. A send may take part of the bytes, hence the loop.
    const ssize_t n = ::send(fd_, bytes.constData() + sent,
                             static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (n <= 0)
      return;
    sent += n;
  }
}

void FakeConnection::send(uint32_t type, const QByteArray& payload) {
  sendRaw(sway::encodePacket(type, payload));
}

FakeSway::FakeSway(Script script) : script_(std::move(script)) {
  // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
  // real folder name.
  std::string pattern = (std::filesystem::temp_directory_path() / "pendulum-fake-sway-XXXXXX");
  if (!mkdtemp(pattern.data()))
    return;
  folder_ = pattern;
  socketPath_ = folder_ + "/ipc.sock";
  listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd_, 8) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0)
    return;
  acceptor_ = std::thread([this] { acceptLoop(); });
}

FakeSway::~FakeSway() {
  // The byte wakes the accepting thread from a poll without a timeout. Once it is joined, no
  // further connection can be added, so servers_ can be walked without the lock.
  if (stopPipe_[1] >= 0)
    (void)!write(stopPipe_[1], "x", 1);
  if (acceptor_.joinable())
    acceptor_.join();
  {
    // Scripts blocked on a client that is still connected see the end of the stream.
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : openFds_)
      shutdown(fd, SHUT_RDWR);
  }
  for (std::thread& server : servers_)
    server.join();
  for (int fd : openFds_)
    close(fd);
  for (int fd : {listenFd_, stopPipe_[0], stopPipe_[1]}) {
    if (fd >= 0)
      close(fd);
  }
  std::error_code ignored;
  if (!folder_.empty())
    std::filesystem::remove_all(folder_, ignored);
}

int FakeSway::connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

void FakeSway::acceptLoop() {
  while (true) {
    pollfd fds[] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    // The stop pipe is checked before accepting, so a client waiting at the same moment does not
    // delay the end.
    if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
      return;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    std::lock_guard<std::mutex> lock(mutex_);
    ++accepted_;
    openFds_.push_back(fd);
    servers_.emplace_back([this, fd] {
      FakeConnection connection(fd);
      script_(connection);
      // shutdown ends the stream for the client but keeps the descriptor's number taken. Closing
      // it here would let a later connection get the same number while openFds_ still lists the
      // old one.
      shutdown(fd, SHUT_RDWR);
    });
  }
}

FakeSway::Script answering(QByteArray tree,
                           std::function<QByteArray(const std::string&)> onCommand) {
  // The tree and the handler are captured by value because the script runs on other threads after
  // this function has returned.
  return [tree, onCommand](FakeConnection& connection) {
    while (std::optional<sway::Packet> request = connection.readRequest()) {
      QByteArray reply = "{\"success\":true}";
      if (request->type == static_cast<uint32_t>(sway::Request::GetTree))
        reply = tree;
      else if (request->type == static_cast<uint32_t>(sway::Request::RunCommand))
        reply = onCommand ? onCommand(request->payload.toStdString())
                          : QByteArray("[{\"success\":true}]");
      connection.send(request->type, reply);
    }
  };
}

}  // namespace swaytest
