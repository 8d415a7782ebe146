/*
 * Runs one child at a time per object: start() forks and execs it as the leader of its own process
 * group, and the other methods work from the stored pid and pipe ends. ended() notices the end and
 * records the status but leaves the zombie, so stop() can still signal the group before it reaps.
 * start(), move assignment and the destructor all go through stop(), so an object lets go of its
 * old child before it takes another or disappears.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace e2e {

using Clock = std::chrono::steady_clock;

ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
  *this = std::move(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    stop();
    pid_ = other.pid_;
    exited_ = other.exited_;
    exitStatus_ = other.exitStatus_;
    signal_ = other.signal_;
    outFd_ = other.outFd_;
    errFd_ = other.errFd_;
    pendingOut_ = std::move(other.pendingOut_);
    // With no pid and no descriptors left, the source's destructor signals nothing and closes
    // nothing.
    other.pid_ = -1;
    other.outFd_ = other.errFd_ = -1;
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  stop();
}

namespace {

// Runs in the forked child and ends in exec or _exit on every path, so the child never returns
// into the test's own code.
[[noreturn]] void execInChild(const std::vector<std::string>& argv, const ChildOptions& options,
                              int outWrite, int errWrite, pid_t parent) {
  // A test that crashes must not leave its desktop behind.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have died before prctl() took effect, and then no signal would ever come. A
  // changed parent pid shows that.
  if (getppid() != parent)
    _exit(127);
  setpgid(0, 0);
  for (const auto& [name, value] : options.environment)
    setenv(name.c_str(), value.c_str(), 1);
  for (const auto& name : options.unsetEnvironment)
    unsetenv(name.c_str());
  const int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, STDIN_FILENO);
  const bool quiet = !std::getenv("PENDULUM_E2E_VERBOSE");
  // A captured stream goes to its pipe. Otherwise it is dropped, or joins the test's stderr when
  // PENDULUM_E2E_VERBOSE is set.
  dup2(outWrite >= 0 ? outWrite : (quiet ? devNull : STDERR_FILENO), STDOUT_FILENO);
  dup2(errWrite >= 0 ? errWrite : (quiet ? devNull : STDERR_FILENO), STDERR_FILENO);
  // The pipe ends are already duplicated onto 1 and 2, so everything above can go. An inherited
  // copy of another child's pipe would keep its reader from seeing end of file.
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != options.passFd)
      close(fd);
  }
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when exec failed. start() reports true even so, and the failure shows as exit
  // status 127.
  _exit(127);
}

}  // namespace

bool ChildProcess::start(const std::vector<std::string>& argv, const ChildOptions& options) {
  stop();
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (options.captureOutput && (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)) {
    return false;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0)
    return false;
  if (pid == 0)
    execInChild(argv, options, out[1], err[1], parent);
  // Done on both sides of the fork, so the group exists whichever runs first and stop() can signal
  // it straight after start().
  setpgid(pid, pid);
  pid_ = pid;
  exited_ = false;
  exitStatus_ = signal_ = 0;
  if (options.captureOutput) {
    // The child must hold the only write ends, or reads here would not see end of file when it
    // goes.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
  }
  return true;
}

bool ChildProcess::ended() {
  if (pid_ <= 0 || exited_)
    return exited_;
  // With WNOHANG, waitid() also returns 0 when nothing has ended. The zeroed si_pid then differs
  // from pid_.
  siginfo_t info{};
  // WNOWAIT: the zombie keeps the process number taken until stop() reaps it.
  if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
      info.si_pid != pid_)
    return false;
  exited_ = true;
  if (info.si_code == CLD_EXITED)
    exitStatus_ = info.si_status;
  else
    signal_ = info.si_status;
  return true;
}

bool ChildProcess::running() {
  return pid_ > 0 && !ended();
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
  if (pid_ > 0 && !ended()) {
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + grace;
    while (!ended() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // This runs even for a child that ended by itself, since processes it started may still be in
  // the group.
  if (pid_ > 0) {
    // Whatever the process started in its group goes with it; the group is still this
    // process's while its zombie is unreaped.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  if (outFd_ >= 0)
    close(outFd_);
  if (errFd_ >= 0)
    close(errFd_);
  outFd_ = errFd_ = -1;
}

// The end is checked before the clock, so a child that has already ended is reported even with a
// zero timeout.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout, int* signalled) {
  const auto deadline = Clock::now() + timeout;
  while (!ended()) {
    if (Clock::now() >= deadline)
      return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (signal_ != 0) {
    if (signalled)
      *signalled = signal_;
    return std::nullopt;
  }
  return exitStatus_;
}

// Buffered text is served first: after reading "a\nb" this returns "a" and keeps "b" until its
// newline arrives. An unfinished last line is not returned at end of file.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    if (const size_t nl = pendingOut_.find('\n'); nl != std::string::npos) {
      std::string line = pendingOut_.substr(0, nl);
      pendingOut_.erase(0, nl + 1);
      return line;
    }
    if (outFd_ < 0)
      return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      return std::nullopt;
    pollfd p{outFd_, POLLIN, 0};
    // Covers both a timeout and an interrupted poll; the loop works out the remaining time again.
    if (poll(&p, 1, static_cast<int>(left)) <= 0)
      continue;
    char buffer[4096];
    const ssize_t n = read(outFd_, buffer, sizeof buffer);
    if (n <= 0)
      return std::nullopt;
    pendingOut_.append(buffer, static_cast<size_t>(n));
  }
}

std::string ChildProcess::readAllErrors() {
  std::string all;
  if (errFd_ < 0)
    return all;
  // Non-blocking, so that an empty pipe ends the loop instead of waiting for a child that still
  // runs. What is read is consumed, and the next call gives only newer text.
  const int flags = fcntl(errFd_, F_GETFL);
  fcntl(errFd_, F_SETFL, flags | O_NONBLOCK);
  char buffer[4096];
  ssize_t n;
  while ((n = read(errFd_, buffer, sizeof buffer)) > 0)
    all.append(buffer, static_cast<size_t>(n));
  return all;
}

int runCommand(const std::vector<std::string>& argv, const ChildOptions& options,
               std::chrono::milliseconds timeout) {
  ChildProcess child;
  if (!child.start(argv, options))
    return -1;
  // A signal and a timeout both give no status, hence -1. After a timeout the destructor stops the
  // child.
  std::optional<int> status = child.waitForExit(timeout);
  return status.value_or(-1);
}

}  // namespace e2e
