#pragma once
// A stand-in for sway's IPC socket that says exactly what a test scripts, well formed or not.
// Each connection is served on a thread of its own by the test's script.

#include <sys/types.h>

#include <QByteArray>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sway/ipc_packet.h"

namespace swaytest {

// One accepted connection, as the script sees it.
class FakeConnection {
 public:
  explicit FakeConnection(int fd) : fd_(fd) {}
  // The client's next request; nothing once it has closed the connection.
  std::optional<sway::Packet> readRequest();
  void sendRaw(const QByteArray& bytes);
  void send(uint32_t type, const QByteArray& payload);
  int fd() const { return fd_; }

 private:
  int fd_;
  sway::PacketReader reader_;
};

class FakeSway {
 public:
  using Script = std::function<void(FakeConnection&)>;

  // Listens on a socket in a fresh folder; every connection runs `script` and is closed when it
  // returns.
  explicit FakeSway(Script script);
  ~FakeSway();
  const std::string& socketPath() const { return socketPath_; }
  // How many connections were accepted so far.
  int connections();

 private:
  void acceptLoop();

  Script script_;
  std::string folder_;
  std::string socketPath_;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  std::mutex mutex_;
  int accepted_ = 0;
  std::vector<std::thread> servers_;
  std::vector<int> openFds_;
  std::thread acceptor_;
};

// A script for the usual connection: subscriptions and commands succeed, GET_TREE answers
// `tree`; `onCommand` (if given) answers RUN_COMMAND instead.
FakeSway::Script answering(QByteArray tree,
                           std::function<QByteArray(const std::string&)> onCommand = nullptr);

}  // namespace swaytest
