// From a press of the shortcut, injected through XTest, to the window manager's report on a
// second connection that the other window is active. Two real clients take turns, alone on the
// screen and among 300 windows.
// Usage: switch_latency_bench <program>

#include <cstdio>
#include <thread>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPresses = 200;
constexpr double kGoalMs = 2.0;

bench::Figures measure(const std::string& program, int windowsOnScreen) {
  bench::BenchDesktop bench;
  const e2e::SampleClient a = bench.desktop().startXlogo();
  const e2e::SampleClient b = bench.desktop().startXlogo();
  bench.fillWithWindows(windowsOnScreen - 2);
  bench.startProgram(program);
  if (a.window == XCB_WINDOW_NONE || b.window == XCB_WINDOW_NONE ||
      !bench.warmUpToggle(a.window, b.window)) {
    std::fprintf(stderr, "benchmark: the shortcut does not switch\n");
    std::exit(1);
  }
  std::vector<double> samples;
  xcb_window_t expected = b.window;  // a is active after the warm-up
  for (int i = 0; i < kPresses; ++i) {
    // Presses a millisecond apart, or the program takes the second for the keyboard's repeat.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bench.watcher().forgetPending();
    const auto pressed = Clock::now();
    bench.desktop().probe().pressKeycodes({bench::kControlKey, bench::kWKey});
    if (!bench.watcher().waitFor(expected, e2e::kDeadline)) {
      std::fprintf(stderr, "benchmark: press %d did not switch\n", i);
      std::exit(1);
    }
    samples.push_back(
        std::chrono::duration<double, std::milli>(bench.watcher().lastChangeSeenAt() - pressed)
            .count());
    expected = expected == a.window ? b.window : a.window;
  }
  return bench::figuresOf(samples);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <program>\n", argv[0]);
    return 2;
  }
  bench::printTableHead();
  for (int windows : {2, 300}) {
    const bench::Figures f = measure(argv[1], windows);
    bench::printRow(std::to_string(windows) + " windows on screen", f, "median <= 2 ms",
                    f.median <= kGoalMs);
  }
  return 0;
}
