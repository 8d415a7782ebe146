// The program's switch on a private headless sway beside sway's own: the same keyboard (a
// virtual keyboard the benchmark keeps in the seat for the whole run) presses the program's
// shortcut (Control+W) and a key bound to sway's `focus next` (Control+E) in turn, each at a
// user's pace after the last, between two windows; a press is timed from its key leaving the
// keyboard until sway's focus event for the other window reaches the benchmark. Both modes of the
// program: between applications (two foot terminals) and between windows (two windows of one
// foot server). Prints a table; not a test.
// usage: sway_switch_bench [program [presses of each kind]]

#include <linux/input-event-codes.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "bench/sample_stats.h"
#include "bench/virtual_keyboard.h"
#include "tests/support/tray_host.h"
#include "tests/sway/sway_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A user's pace: long after the last switch has settled.
constexpr auto kPace = 300ms;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string loadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one;
  file >> one;
  return one;
}

struct Samples {
  std::vector<double> program, sways;
  std::string load;
};

// Presses `key` and times it until sway focuses `expected`.
std::optional<double> timedPress(bench::VirtualKeyboard& keyboard, swaytest::SwaySession& session,
                                 uint32_t key, const swaytest::TestWindow& expected) {
  const Clock::time_point pressed = Clock::now();
  if (!keyboard.pressWithControl(key) || !session.waitForWindowEvent("focus", expected.conId))
    return std::nullopt;
  const double elapsed = millisecondsSince(pressed);
  if (!keyboard.releaseWithControl(key))
    return std::nullopt;
  std::this_thread::sleep_for(kPace);
  return elapsed;
}

std::optional<Samples> measure(const std::string& program, bool betweenWindows, int presses) {
  swaytest::SwaySession session;
  if (!session.error().empty()) {
    std::fprintf(stderr, "no sway: %s\n", session.error().c_str());
    return std::nullopt;
  }
  if (!session.command("bindsym --no-repeat Ctrl+e focus next").empty())
    return std::nullopt;
  if (betweenWindows &&
      e2e::runCommand(session.asSessionUser(
          {"sh", "-c",
           "mkdir -p \"$0\" && printf '[General]\\nswitchWindows=1\\n' > \"$0/pendulumware.ini\"",
           session.home() + "/.config/pendulumware"})) != 0)
    return std::nullopt;
  test_support::TrayHost tray;
  if (!tray.start(session.busAddress()).empty())
    return std::nullopt;
  e2e::ChildOptions options = session.clientOptions();
  options.environment["SWAYSOCK"] = session.socketPath();
  e2e::ChildProcess copy;
  if (!copy.start(session.asSessionUser({program}), options) || !tray.waitForItem() ||
      !tray.menuRows())
    return std::nullopt;
  const auto open = [&](const std::string& id) {
    return betweenWindows ? session.openServerWindow(id) : session.openFoot(id);
  };
  const std::optional<swaytest::TestWindow> a = open("A");
  const std::optional<swaytest::TestWindow> b = open("B");
  bench::VirtualKeyboard keyboard(options.environment["XDG_RUNTIME_DIR"] + "/" +
                                  options.environment["WAYLAND_DISPLAY"]);
  if (!a || !b || !keyboard.error().empty()) {
    std::fprintf(stderr, "no windows or no keyboard: %s\n", keyboard.error().c_str());
    return std::nullopt;
  }
  std::this_thread::sleep_for(kPace);
  // B has the focus and A was before it: the program goes to A, sway's next from A to B.
  Samples samples;
  for (int i = 0; i < presses; ++i) {
    const std::optional<double> program = timedPress(keyboard, session, KEY_W, *a);
    const std::optional<double> sways = timedPress(keyboard, session, KEY_E, *b);
    if (!program || !sways) {
      std::fprintf(stderr, "a press switched nothing\n");
      return std::nullopt;
    }
    samples.program.push_back(*program);
    samples.sways.push_back(*sways);
  }
  samples.load = loadAverage();
  return samples;
}

void printRow(const std::string& what, const bench::Figures& f, const std::string& load) {
  std::printf("| %s | %zu | %.3f | %.3f | %.3f | %.3f | %s |\n", what.c_str(), f.count, f.median,
              f.p95, f.min, f.max, load.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const std::string program = argc > 1 ? argv[1] : PENDULUM_PROGRAM_BUILT;
  const int presses = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  std::printf("| case | samples | median ms | p95 ms | min ms | max ms | load |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  std::vector<std::string> ratios;
  for (const bool betweenWindows : {false, true}) {
    const std::optional<Samples> samples = measure(program, betweenWindows, presses);
    if (!samples)
      return 1;
    const std::string mode = betweenWindows ? "between windows" : "between applications";
    const bench::Figures ours = bench::figuresOf(samples->program);
    const bench::Figures sways = bench::figuresOf(samples->sways);
    printRow("sway's own `focus next` (Control+E), " + mode, sways, samples->load);
    printRow("the program's switch (Control+W), " + mode, ours, samples->load);
    char ratio[160];
    std::snprintf(ratio, sizeof ratio, "| %s | %.2f | %.2f |", mode.c_str(),
                  ours.median / sways.median, ours.p95 / sways.p95);
    ratios.emplace_back(ratio);
  }
  std::printf("\n| the program over sway's own | p50 ratio | p95 ratio |\n|---|---|---|\n");
  for (const std::string& row : ratios)
    std::printf("%s\n", row.c_str());
  return 0;
}
