#pragma once
// A process the tests start and always stop again: killed with its process group when the
// object goes away, and killed by the kernel if the test process dies first. An ended process
// stays unreaped until then, so its number (and its group's) cannot pass to a process another
// test starts meanwhile, which a late kill of the group would hit.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ChildOptions {
  std::map<std::string, std::string> environment;  // added to (or replacing) the test's own
  std::vector<std::string> unsetEnvironment;
  bool captureOutput = false;  // stdout and stderr readable through the object
  int passFd = -1;             // kept open in the child under the same number
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ~ChildProcess();

  // Starts argv[0] (looked up in PATH). False when it could not be started.
  bool start(const std::vector<std::string>& argv, const ChildOptions& options = {});
  pid_t pid() const { return pid_; }
  bool running();

  // Terminates the process (SIGTERM, then SIGKILL after `grace`) and reaps it.
  void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

  // Waits for the process to end by itself; its exit status, or nothing when it did not end in
  // time (it keeps running) or was killed by a signal (then the signal is in `signalled`).
  std::optional<int> waitForExit(std::chrono::milliseconds timeout, int* signalled = nullptr);

  // The next whole line the process wrote to stdout, waiting up to `timeout` for it.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);
  // Everything written to stderr so far (the process must have ended for all of it).
  std::string readAllErrors();

 private:
  // True once the process has ended; it is left a zombie for stop() to reap.
  bool ended();
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitStatus_ = 0;  // when it exited
  int signal_ = 0;      // when a signal ended it
  int outFd_ = -1;
  int errFd_ = -1;
  std::string pendingOut_;
};

// Runs a command to completion and gives its exit status (-1 when it could not run or timed out).
int runCommand(const std::vector<std::string>& argv, const ChildOptions& options = {},
               std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

}  // namespace e2e
