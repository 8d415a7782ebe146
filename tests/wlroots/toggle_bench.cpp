// How long the switch to the previous window takes on a wlroots compositor: from the program's
// toggleToPrevious() (what `pendulumware --toggle` runs) until a second client of the
// compositor sees the other window activated, and until the program's tracker has it as the
// current window. Two foot windows on each headless compositor (sway, phoc), switched 200 times.
// The program's logic and the wlroots desktop (Qt's offscreen platform) are linked in. Prints a
// table; not a test.
// Usage: wlroots_toggle_bench sway|phoc [switches, 200 unless given]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/sample_stats.h"
#include "platform/wlroots/wlroots_desktop.h"
#include "tests/support/event_loop_wait.h"
#include "tests/test_support.h"
#include "tests/wlroots/headless_compositor.h"
#include "tests/wlroots/toplevel_probe.h"
#include "tracking/window_tracker.h"

namespace platform {
Desktop& desktop() {
  static auto* const chosen = new wlroots::WlrootsDesktop();
  return *chosen;
}
}  // namespace platform

namespace {

using Clock = std::chrono::steady_clock;

std::string currentName() {
  const auto& current = WindowTrackerProbe::current(WindowTracker::shared());
  return current ? current->appName : "";
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool phoc = argc > 1 && std::strcmp(argv[1], "phoc") == 0;
  const int switches = argc > 2 ? std::atoi(argv[2]) : 200;
  const auto kind = phoc ? wlroots_test::Compositor::Phoc : wlroots_test::Compositor::Sway;
  // Left to the kernel, which stops it with this process.
  auto& compositor = *new wlroots_test::HeadlessCompositor(kind);
  if (!compositor.started()) {
    std::fprintf(stderr, "%s\n", compositor.failure().c_str());
    return 1;
  }
  for (const auto& [name, value] : compositor.clientEnvironment())
    setenv(name.c_str(), value.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::desktop().runInBackground();
  WindowTracker::shared().start();
  for (const char* appId : {"A", "B"}) {
    if (!compositor.openWindow(appId) ||
        !test_support::waitUntil([&] { return currentName() == appId; })) {
      std::fprintf(stderr, "window %s was not tracked\n", appId);
      return 1;
    }
  }
  wlroots_test::ToplevelProbe probe(compositor.display());
  std::vector<double> seen, tracked;
  for (int i = 0; i < switches; ++i) {
    const std::string next = i % 2 ? "B" : "A";
    const auto start = Clock::now();
    WindowTracker::shared().toggleToPrevious();
    if (!probe.waitUntilActivated(next)) {
      std::fprintf(stderr, "switch %d did not activate %s\n", i, next.c_str());
      return 1;
    }
    seen.push_back(millisecondsSince(start));
    if (!test_support::waitUntil([&] { return currentName() == next; })) {
      std::fprintf(stderr, "switch %d was not tracked\n", i);
      return 1;
    }
    tracked.push_back(millisecondsSince(start));
  }
  const std::string on = std::string(", headless ") + wlroots_test::nameOf(kind);
  bench::printTableHead();
  bench::printRow("toggleToPrevious to the activation another client sees" + on,
                  bench::figuresOf(seen), "none", true);
  bench::printRow("toggleToPrevious to the tracker's new current window" + on,
                  bench::figuresOf(tracked), "none", true);
  return 0;
}
