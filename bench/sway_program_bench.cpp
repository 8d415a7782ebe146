// The program on a private headless sway: from its start to its tray item and to its event loop
// answering, and from a press of the shortcut (wtype started) to sway focusing the window it
// switched to. Prints a table; not a test.

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "bench/sample_stats.h"
#include "tests/support/tray_host.h"
#include "tests/sway/sway_session.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void printRow(const char* what, const bench::Figures& f) {
  std::printf("| %s | %zu | %.3f | %.3f | %.3f | %.3f |\n", what, f.count, f.median, f.p95, f.min,
              f.max);
}

// A path given as the first argument takes the place of the one set at build time.
std::string programPath(int argc, char** argv) {
  return argc > 1 ? argv[1] : PENDULUM_PROGRAM_BUILT;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::vector<double> toItem, toAnswer, pressToSwitch;
  constexpr int kStarts = 10;
  constexpr int kPresses = 100;
  for (int run = 0; run < kStarts; ++run) {
    swaytest::SwaySession session;
    if (!session.error().empty() || !session.holdKeyboard()) {
      std::fprintf(stderr, "no sway: %s\n", session.error().c_str());
      return 1;
    }
    test_support::TrayHost tray;
    if (!tray.start(session.busAddress()).empty())
      return 1;
    e2e::ChildOptions options = session.clientOptions();
    options.environment["SWAYSOCK"] = session.socketPath();
    e2e::ChildProcess program;
    const Clock::time_point start = Clock::now();
    if (!program.start(session.asSessionUser({programPath(argc, argv)}), options))
      return 1;
    if (!tray.waitForItem())
      return 1;
    toItem.push_back(millisecondsSince(start));
    if (!tray.menuRows())
      return 1;
    toAnswer.push_back(millisecondsSince(start));
    if (run > 0)
      continue;
    const std::optional<swaytest::TestWindow> a = session.openFoot("A");
    const std::optional<swaytest::TestWindow> b = session.openFoot("B");
    if (!a || !b)
      return 1;
    for (int i = 0; i < kPresses; ++i) {
      const swaytest::TestWindow& target = i % 2 == 0 ? *a : *b;
      const Clock::time_point pressed = Clock::now();
      if (!session.type({"-M", "ctrl", "w", "-m", "ctrl"}) ||
          !session.waitForWindowEvent("focus", target.conId))
        return 1;
      pressToSwitch.push_back(millisecondsSince(pressed));
    }
  }
  std::printf("| case | samples | median ms | p95 ms | min ms | max ms |\n");
  std::printf("|---|---|---|---|---|---|\n");
  printRow("program started to its tray item registered", bench::figuresOf(toItem));
  printRow("program started to its event loop answering (launch done)", bench::figuresOf(toAnswer));
  printRow("wtype started (Ctrl+W) to sway focusing the previous window",
           bench::figuresOf(pressToSwitch));
  return 0;
}
