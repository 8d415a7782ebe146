// From a press, injected through XTest, to the window manager's report on a second connection
// that the other window is active: the program's shortcut (Control+W) next to openbox's own
// NextWindow on a bare key, in the same run on the same desktop, and the least a switcher can do
// there (least_switcher, on another bare key). Two windows take turns, alone on the screen and
// among 300 windows: between applications two real clients (xlogo), between windows (the program
// set to switch between windows) two windows of one process. Presses come as a user's do (about
// 300 ms apart, each key held 20 ms) and, separately, as fast as the switches land. One run;
// tools/bench runs it several times and merges the runs.
// Usage: switch_latency_bench <program> [presses of each kind, 100 unless given]

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Pace {
  const char* name;
  milliseconds gap;   // from one press's switch to the next press
  milliseconds hold;  // each key down this long; 0 releases at once
};

constexpr Pace kUserPace{"300 ms apart, held 20 ms", milliseconds(300), milliseconds(20)};
// A millisecond apart at least, or the program takes the second press for the key's repeat.
constexpr Pace kHot{"back to back", milliseconds(2), milliseconds(0)};

struct Arms {
  bench::Figures ours, openbox, request, least;
};

// The least switcher's key, which openbox leaves alone.
constexpr xcb_keycode_t kF11Key = 95;

// The request the program sends, _NET_ACTIVE_WINDOW as a pager asks, sent by the benchmark itself:
// from it to the switch is the window manager's share of the program's time.
double timedRequest(bench::BenchDesktop& bench, xcb_window_t from, xcb_window_t expected) {
  e2e::XProbe& probe = bench.desktop().probe();
  if (bench.watcher().activeWindow() != from && !bench.activate(from)) {
    std::fprintf(stderr, "benchmark: the window to switch from cannot be activated\n");
    std::exit(1);
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = expected;
  message.type = probe.atom("_NET_ACTIVE_WINDOW");
  message.data.data32[0] = 2;
  bench.watcher().forgetPending();
  const auto sent = Clock::now();
  xcb_send_event(probe.connection(), 0, probe.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(probe.connection());
  if (!bench.watcher().waitForChangeTo(expected, e2e::kDeadline) ||
      bench.watcher().lastChangeSeenAt() < sent) {
    std::fprintf(stderr, "benchmark: a request did not switch\n");
    std::exit(1);
  }
  // The program hears of the activation before the next press.
  bench.desktop().waitUntilProgramCaughtUp();
  return std::chrono::duration<double, std::milli>(bench.watcher().lastChangeSeenAt() - sent)
      .count();
}

// The least switcher on this desktop, its grab in place.
void startLeastSwitcher(bench::BenchDesktop& bench, e2e::ChildProcess& least) {
  if (!least.start({PENDULUM_LEAST_SWITCHER, std::to_string(kF11Key)},
                   bench.desktop().childOptions()) ||
      !e2e::waitUntil([&] { return bench.desktop().probe().keyGrabbedElsewhere(kF11Key, 0); },
                      e2e::kDeadline)) {
    std::fprintf(stderr, "benchmark: the least switcher did not start\n");
    std::exit(1);
  }
}

// Rounds: the program switches from a to b, openbox's NextWindow from b back to a (the one
// focused before); every fourth round the benchmark's own request from a to b and the least
// switcher from a to b, each followed by NextWindow back to a. Each switch starts from the same
// state as the others.
Arms measure(const std::string& program, int windowsOnScreen, bool betweenWindows, const Pace& pace,
             int presses) {
  bench::BenchDesktop bench;
  e2e::SampleClient a, b;
  if (betweenWindows) {
    const e2e::WindowsOfOneProcess client = bench.desktop().startWindowClient({"W1", "W2"});
    if (client.windows.size() == 2) {
      a.window = client.windows[0];
      b.window = client.windows[1];
    }
  } else {
    a = bench.desktop().startXlogo();
    b = bench.desktop().startXlogo();
  }
  bench.fillWithWindows(windowsOnScreen - 2);
  bench.startProgram(program, betweenWindows);
  if (a.window == XCB_WINDOW_NONE || b.window == XCB_WINDOW_NONE ||
      !bench.warmUpToggle(a.window, b.window)) {
    std::fprintf(stderr, "benchmark: the shortcut does not switch\n");
    std::exit(1);
  }
  e2e::ChildProcess leastSwitcher;
  startLeastSwitcher(bench, leastSwitcher);
  std::vector<double> ours, openbox, request, least;
  const auto nextWindow = [&] {
    std::this_thread::sleep_for(pace.gap);
    openbox.push_back(bench.timedPress(0, bench::kNextWindowKey, pace.hold, b.window, a.window));
    bench.desktop().waitUntilProgramCaughtUp();
  };
  for (int i = 0; i < presses; ++i) {
    std::this_thread::sleep_for(pace.gap);
    ours.push_back(bench.timedPress(bench::kCtrl, bench::kWKey, pace.hold, a.window, b.window));
    bench.desktop().waitUntilProgramCaughtUp();
    nextWindow();
    if (i % 4 == 0) {
      std::this_thread::sleep_for(pace.gap);
      request.push_back(timedRequest(bench, a.window, b.window));
      nextWindow();
      std::this_thread::sleep_for(pace.gap);
      least.push_back(bench.timedPress(0, kF11Key, pace.hold, a.window, b.window));
      bench.desktop().waitUntilProgramCaughtUp();
      nextWindow();
    }
  }
  return {bench::figuresOf(ours), bench::figuresOf(openbox), bench::figuresOf(request),
          bench::figuresOf(least)};
}

void printRow(const std::string& what, const char* switcher, const bench::Figures& f) {
  std::printf("| %s | %s | %zu | %.3f | %.3f | %.3f | %.3f | %s |\n", what.c_str(), switcher,
              f.count, f.median, f.p95, f.min, f.max, bench::loadAverage().c_str());
  std::fflush(stdout);
}

// | goal | pendulumware ms | the other's ms | ratio | met |: met when the ratio is at most `most`.
void printGoal(const std::string& goal, double ours, double theirs, double most) {
  std::printf("| %s | %.3f | %.3f | %.2f | %s |\n", goal.c_str(), ours, theirs, ours / theirs,
              ours <= most * theirs ? "yes" : "**no**");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <program> [presses]\n", argv[0]);
    return 2;
  }
  const int presses = argc > 2 ? std::atoi(argv[2]) : 100;
  struct Case {
    int windows;
    bool betweenWindows;
    const Pace* pace;
    Arms figures;
    std::string name() const {
      return std::to_string(windows) + " windows, " +
             (betweenWindows ? "between windows" : "between applications") + ", " + pace->name;
    }
  };
  std::vector<Case> cases = {{2, false, &kUserPace, {}},   {2, true, &kUserPace, {}},
                             {300, false, &kUserPace, {}}, {300, true, &kUserPace, {}},
                             {2, false, &kHot, {}},        {300, false, &kHot, {}}};
  std::printf("| case | switch | samples | median ms | p95 ms | min ms | max ms | load |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (Case& c : cases) {
    c.figures = measure(argv[1], c.windows, c.betweenWindows, *c.pace, presses);
    printRow(c.name(), "pendulumware (Control+W)", c.figures.ours);
    printRow(c.name(), "openbox NextWindow (F12)", c.figures.openbox);
    printRow(c.name(), "its request, sent by the benchmark", c.figures.request);
    printRow(c.name(), "the least switcher (F11)", c.figures.least);
  }
  std::printf("\n| goal | pendulumware ms | openbox ms | ratio | met |\n|---|---|---|---|---|\n");
  for (const Case& c : cases) {
    if (c.pace != &kUserPace)
      continue;
    const Arms& f = c.figures;
    const std::string at = ", " + std::to_string(c.windows) + " windows, " +
                           (c.betweenWindows ? "between windows" : "between applications");
    printGoal("p50 <= 1.0 x openbox's" + at, f.ours.median, f.openbox.median, 1.0);
    printGoal("p95 <= 1.0 x openbox's" + at, f.ours.p95, f.openbox.p95, 1.0);
  }
  std::printf(
      "\n| case | pendulumware p50 ms | least switcher p50 ms | p50 ratio | pendulumware p95 ms "
      "| least switcher p95 ms | p95 ratio |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (const Case& c : cases) {
    const Arms& f = c.figures;
    std::printf("| %s | %.3f | %.3f | %.2f | %.3f | %.3f | %.2f |\n", c.name().c_str(),
                f.ours.median, f.least.median, f.ours.median / f.least.median, f.ours.p95,
                f.least.p95, f.ours.p95 / f.least.p95);
  }
  return 0;
}
