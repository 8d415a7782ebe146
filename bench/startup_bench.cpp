// From launch to the tray icon shown: the program next to a bare Qt tray program, started in
// turns on the same desktop with a tray host (trayer). The icon counts as shown once the tray has
// embedded it and it is mapped there. Both run on a session bus of the benchmark's own, as on a
// user's desktop: without one, D-Bus clients spend their start trying to launch one.
// Usage: startup_bench <program> <bare tray program> [starts of each, 20 unless given]

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"
#include "tests/support/private_bus.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* p) {
  return {p, &std::free};
}

// A connection of its own that hears of every window the tray embeds.
class EmbedWatcher {
 public:
  explicit EmbedWatcher(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  ~EmbedWatcher() { xcb_disconnect(c_); }

  // Waits until a small window leaves the root for another parent (the tray's) and is mapped
  // there; its number, or XCB_WINDOW_NONE when none is by the deadline.
  xcb_window_t waitForEmbeddedIcon(Clock::time_point deadline) {
    xcb_window_t icon = XCB_WINDOW_NONE;
    while (Clock::now() < deadline) {
      auto event = owned(xcb_poll_for_event(c_));
      if (!event) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&p, 1, 100);
        continue;
      }
      const uint8_t type = event->response_type & 0x7F;
      if (type == XCB_REPARENT_NOTIFY) {
        const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event.get());
        if (e->parent != root_ && isSmall(e->window)) {
          icon = e->window;
          const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
          xcb_change_window_attributes(c_, icon, XCB_CW_EVENT_MASK, &mask);
          if (viewable(icon))
            return icon;
        }
      } else if (type == XCB_MAP_NOTIFY && icon != XCB_WINDOW_NONE &&
                 reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window == icon) {
        return icon;
      }
    }
    return XCB_WINDOW_NONE;
  }

  // Waits until `window` is destroyed (its structure was selected when it was embedded).
  bool waitForDestroy(xcb_window_t window, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      auto event = owned(xcb_poll_for_event(c_));
      if (!event) {
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        poll(&p, 1, 100);
        continue;
      }
      if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY &&
          reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window == window)
        return true;
    }
    return false;
  }

 private:
  bool isSmall(xcb_window_t w) {
    auto g = owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
    return g && g->width <= 48 && g->height <= 48;
  }
  bool viewable(xcb_window_t w) {
    auto a = owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

double timedStart(bench::BenchDesktop& bench, EmbedWatcher& watcher, const std::string& path) {
  e2e::ChildProcess process;
  const auto launched = Clock::now();
  if (!process.start({path}, bench.options())) {
    std::fprintf(stderr, "benchmark: %s did not start\n", path.c_str());
    std::exit(1);
  }
  const xcb_window_t icon = watcher.waitForEmbeddedIcon(launched + e2e::kDeadline);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
  if (icon == XCB_WINDOW_NONE) {
    std::fprintf(stderr, "benchmark: no tray icon of %s was shown\n", path.c_str());
    std::exit(1);
  }
  process.stop();
  watcher.waitForDestroy(icon, Clock::now() + e2e::kDeadline);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <program> <bare tray program> [starts]\n", argv[0]);
    return 2;
  }
  const int starts = argc > 3 ? std::atoi(argv[3]) : 20;
  test_support::PrivateBus bus;
  if (bus.address().empty()) {
    std::fprintf(stderr, "benchmark: dbus-daemon did not start\n");
    return 1;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  bench::BenchDesktop bench;
  const e2e::SampleClient tray = bench.desktop().startClient({"trayer", "--edge", "top"});
  if (tray.window == XCB_WINDOW_NONE) {
    std::fprintf(stderr, "benchmark: the tray host did not start\n");
    return 1;
  }
  EmbedWatcher watcher(bench.desktop().display());
  // One start of each first, so that both find the libraries in the page cache.
  timedStart(bench, watcher, argv[1]);
  timedStart(bench, watcher, argv[2]);
  std::vector<double> ours, floor;
  for (int i = 0; i < starts; ++i) {
    ours.push_back(timedStart(bench, watcher, argv[1]));
    floor.push_back(timedStart(bench, watcher, argv[2]));
  }
  const bench::Figures o = bench::figuresOf(ours), f = bench::figuresOf(floor);
  const std::string load = bench::loadAverage();
  std::printf(
      "| process | samples | median ms | p95 ms | min ms | max ms | load |\n"
      "|---|---|---|---|---|---|---|\n");
  std::printf("| bare Qt tray program (floor) | %zu | %.1f | %.1f | %.1f | %.1f | %s |\n", f.count,
              f.median, f.p95, f.min, f.max, load.c_str());
  std::printf("| pendulumware | %zu | %.1f | %.1f | %.1f | %.1f | %s |\n", o.count, o.median, o.p95,
              o.min, o.max, load.c_str());
  std::printf(
      "\n| goal | pendulumware p50 ms | floor p50 ms | ratio | met |\n|---|---|---|---|---|\n");
  std::printf("| median launch to icon <= 1.2 x the floor's | %.1f | %.1f | %.2f | %s |\n",
              o.median, f.median, o.median / f.median,
              o.median <= 1.2 * f.median ? "yes" : "**no**");
  return 0;
}
