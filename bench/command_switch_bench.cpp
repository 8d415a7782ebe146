// `pendulumware --toggle` from the start of its process to the switch: until a second connection
// receives the PropertyNotify after which `_NET_ACTIVE_WINDOW` names the other window. Next to it
// a bare `dbus-send --print-reply` makes the same Toggle call to the same running program. The
// program runs on the private desktop (Xvfb and openbox) with a private session bus; two clients
// take turns as the switched-to window, and the two commands take turns as well.
// Usage: command_switch_bench <program> [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"
#include "platform/control/control_names.h"
#include "tests/support/private_bus.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Arm {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> toSwitch;  // ms from the command's start to the other window active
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

class Switches {
 public:
  Switches(bench::BenchDesktop& bench, xcb_window_t a, xcb_window_t b)
      : bench_(bench), a_(a), b_(b) {}

  // Runs the command once and records the time to the switch; false when it did not switch or
  // did not exit 0.
  bool measure(Arm& arm) {
    // Untimed: the program has seen the previous switch, or it would switch back to it again.
    if (!bench_.desktop().waitUntilProgramCaughtUp())
      return false;
    // Untimed too: a Toggle this soon after the last one's switch would wait for the rest of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(control::kToggleSettleMs));
    bench_.watcher().forgetPending();
    const Clock::time_point start = Clock::now();
    const std::optional<pid_t> pid = spawnQuietly(arm.argv);
    if (!pid)
      return false;
    const bool switched = bench_.watcher().waitFor(expected_, e2e::kDeadline);
    int status = 0;
    waitpid(*pid, &status, 0);
    if (!switched || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return false;
    arm.toSwitch.push_back(
        std::chrono::duration<double, std::milli>(bench_.watcher().lastChangeSeenAt() - start)
            .count());
    expected_ = expected_ == a_ ? b_ : a_;
    return true;
  }

 private:
  bench::BenchDesktop& bench_;
  xcb_window_t a_, b_;
  xcb_window_t expected_ = b_;  // a is active after the warm-up
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <program> [runs]\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 200;
  test_support::PrivateBus bus;
  if (bus.address().empty()) {
    std::fprintf(stderr, "command_switch_bench: dbus-daemon did not start\n");
    return 1;
  }
  // The program and the commands find the bus here.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  bench::BenchDesktop bench;
  const e2e::SampleClient a = bench.desktop().startXlogo();
  const e2e::SampleClient b = bench.desktop().startXlogo();
  bench.startProgram(program);
  if (a.window == XCB_WINDOW_NONE || b.window == XCB_WINDOW_NONE ||
      !bench.warmUpToggle(a.window, b.window)) {
    std::fprintf(stderr, "command_switch_bench: the shortcut does not switch\n");
    return 1;
  }
  std::vector<Arm> arms = {
      {"dbus-send --print-reply",
       {"dbus-send", "--session", "--dest=io.github.pendulumware.Pendulumware",
        "--type=method_call", "--print-reply", "/io/github/pendulumware/Pendulumware",
        "io.github.pendulumware.Pendulumware.Toggle"},
       {}},
      {"pendulumware --toggle", {program, "--toggle"}, {}},
  };
  Switches switches(bench, a.window, b.window);
  // A few runs first, so that every file involved is in the page cache.
  for (Arm& arm : arms) {
    for (int i = 0; i < 10; ++i) {
      if (!switches.measure(arm)) {
        std::fprintf(stderr, "command_switch_bench: %s does not switch\n", arm.name.c_str());
        return 1;
      }
    }
    arm.toSwitch.clear();
  }
  int failures = 0;
  for (int run = 0; run < runs; ++run) {
    for (Arm& arm : arms) {
      if (!switches.measure(arm))
        ++failures;
    }
  }
  bench::printTableHead();
  const double bare = bench::figuresOf(arms[0].toSwitch).median;
  for (const Arm& arm : arms) {
    const bench::Figures f = bench::figuresOf(arm.toSwitch);
    const bool isBare = &arm == &arms[0];
    bench::printRow(arm.name, f, isBare ? "" : "p50 at most 2 × dbus-send",
                    isBare || f.median <= 2 * bare);
  }
  const double ours = bench::figuresOf(arms[1].toSwitch).median;
  std::printf(
      "\n| to the switch | p50 ms | dbus-send's p50 ms | ratio |\n|---|---|---|---|\n"
      "| pendulumware --toggle | %.3f | %.3f | %.2f |\n",
      ours, bare, ours / bare);
  if (failures)
    std::printf("%d runs failed (a command that did not switch or did not exit 0)\n", failures);
  return failures ? 1 : 0;
}
