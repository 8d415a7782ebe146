// What `pendulumware --toggle` costs: from the start of the command's process until the Toggle
// handler runs in the serving copy, next to a bare dbus-send making the same call, on a private
// session bus. The serving copy is this program. Prints the tables for BENCHMARKS.md.
// Usage: control_channel_bench [runs] [CLIENT...]; each CLIENT is run as `CLIENT --toggle` (the
// program's launcher among them, in tools/bench).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/sample_stats.h"
#include "platform/control/control_names.h"
#include "platform/control/control_service.h"
#include "tests/support/private_bus.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Arm {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> toHandler;  // ms from the process's start to the handler
  std::vector<double> toExit;     // ms from the process's start to its end
};

std::optional<pid_t> spawnQuietly(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed)
    return std::nullopt;
  return pid;
}

class Toggles {
 public:
  Toggles() {
    platform::ControlRequests requests;
    requests.toggle = [this] {
      handled_ = Clock::now();
      loop_.quit();
    };
    claim_ = control::serve(std::move(requests), control::Guard::OwnGuard);
    guard_.setSingleShot(true);
    guard_.setInterval(5000);
    QObject::connect(&guard_, &QTimer::timeout, &loop_, &QEventLoop::quit);
  }
  bool owned() const { return claim_ == control::Claim::Owned; }

  // Runs the command once; false when it failed or the handler did not run within 5 s.
  bool measure(Arm& arm) {
    // A Toggle this soon after the last one's switch would wait for the rest of it.
    QTimer::singleShot(control::kToggleSettleMs, &loop_, &QEventLoop::quit);
    loop_.exec();
    handled_.reset();
    const Clock::time_point start = Clock::now();
    const std::optional<pid_t> pid = spawnQuietly(arm.argv);
    if (!pid)
      return false;
    guard_.start();
    loop_.exec();
    guard_.stop();
    int status = 0;
    waitpid(*pid, &status, 0);
    const Clock::time_point ended = Clock::now();
    if (!handled_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return false;
    arm.toHandler.push_back(milliseconds(*handled_ - start));
    arm.toExit.push_back(milliseconds(ended - start));
    return true;
  }

 private:
  static double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }
  control::Claim claim_ = control::Claim::NoBus;
  QEventLoop loop_;
  QTimer guard_;
  std::optional<Clock::time_point> handled_;
};

void printTable(const std::vector<Arm>& arms, bool toHandler) {
  bench::printTableHead();
  const double bare = bench::figuresOf(toHandler ? arms[0].toHandler : arms[0].toExit).median;
  for (const Arm& arm : arms) {
    const bench::Figures f = bench::figuresOf(toHandler ? arm.toHandler : arm.toExit);
    const bool isBare = &arm == &arms[0];
    bench::printRow(arm.name, f, isBare ? "" : "p50 at most 2 × dbus-send",
                    isBare || f.median <= 2 * bare);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
  test_support::PrivateBus bus;
  if (bus.address().empty()) {
    std::fprintf(stderr, "control_channel_bench: dbus-daemon did not start\n");
    return 1;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  QCoreApplication app(argc, argv);
  Toggles toggles;
  if (!toggles.owned()) {
    std::fprintf(stderr, "control_channel_bench: the bus name is not ours\n");
    return 1;
  }
  std::vector<Arm> arms = {
      {"dbus-send --print-reply",
       {"dbus-send", "--session", "--dest=io.github.pendulumware.Pendulumware",
        "--type=method_call", "--print-reply", "/io/github/pendulumware/Pendulumware",
        "io.github.pendulumware.Pendulumware.Toggle"},
       {},
       {}},
      {"control_cli --toggle (libdbus alone)", {PENDULUM_CONTROL_CLI, "--toggle"}, {}, {}},
  };
#ifdef PENDULUM_CONTROL_CLI_PROGRAM_LIBRARIES
  arms.push_back({"control_cli --toggle (with the program's libraries)",
                  {PENDULUM_CONTROL_CLI_PROGRAM_LIBRARIES, "--toggle"},
                  {},
                  {}});
#endif
  // Named by their file's name: `pendulumware --toggle` for the program's launcher.
  for (int i = 2; i < argc; ++i) {
    const std::string path = argv[i];
    arms.push_back({path.substr(path.rfind('/') + 1) + " --toggle", {path, "--toggle"}, {}, {}});
  }

  // A few runs first, so that every file involved is in the page cache.
  for (Arm& arm : arms) {
    for (int i = 0; i < 10; ++i)
      toggles.measure(arm);
    arm.toHandler.clear();
    arm.toExit.clear();
  }
  // The arms take turns, so that a change in the machine's load reaches all of them alike.
  int failures = 0;
  for (int run = 0; run < runs; ++run) {
    for (Arm& arm : arms) {
      if (!toggles.measure(arm))
        ++failures;
    }
  }
  std::printf("From the start of the command's process until the Toggle handler runs:\n\n");
  printTable(arms, true);
  std::printf("\nFrom the start of the command's process until it exits:\n\n");
  printTable(arms, false);
  const double bare = bench::figuresOf(arms[0].toHandler).median;
  std::printf("\n| to the handler | p50 ms | dbus-send's p50 ms | ratio |\n|---|---|---|---|\n");
  for (size_t i = 1; i < arms.size(); ++i) {
    const double median = bench::figuresOf(arms[i].toHandler).median;
    std::printf("| %s | %.3f | %.3f | %.2f |\n", arms[i].name.c_str(), median, bare, median / bare);
  }
  if (failures) {
    std::printf("%d runs failed (a command that did not exit 0 or a handler that did not run)\n",
                failures);
  }
  return failures ? 1 : 0;
}
