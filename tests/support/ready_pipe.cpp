#include "tests/support/ready_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace test_support {

ReadyPipe::ReadyPipe() {
  int fds[2];
  // Not close-on-exec: the write end must survive into the child.
  if (pipe(fds) == 0) {
    readEnd_ = fds[0];
    writeEnd_ = fds[1];
    fcntl(readEnd_, F_SETFD, FD_CLOEXEC);
  }
}

ReadyPipe::~ReadyPipe() {
  closeWriteEnd();
  if (readEnd_ >= 0)
    close(readEnd_);
}

void ReadyPipe::closeWriteEnd() {
  if (writeEnd_ >= 0)
    close(writeEnd_);
  writeEnd_ = -1;
}

ReadyPipe::Outcome ReadyPipe::readLine(std::chrono::milliseconds timeout, std::string& line) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  line.clear();
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{readEnd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
      return Outcome::TimedOut;
    char c;
    if (read(readEnd_, &c, 1) <= 0)
      return Outcome::Closed;
    if (c == '\n')
      return Outcome::Line;
    line += c;
  }
}

}  // namespace test_support
