// Where a press of the shortcut spends its time, hand-off by hand-off, from the press injected
// through XTest until a second connection sees the switch: the server and the thread that reads
// the key's event from it; that thread to the main thread's event filter; the filter to the
// shortcut's handler; the handler (the window model read, the raise and the activation) until
// the switch request is sent; and the request to the switch, the server's and the window
// manager's share. The logic and the X11 desktop run in this process, on a private desktop with
// 2 and 300 windows; each press comes 300 ms after the last switch. The first press of a session
// is timed apart, in fresh sessions, with the keymap refreshes Qt makes meanwhile.
//
// The moments a press passes are caught where the libraries are called: the read of the key
// event (xcb_wait_for_event, xcb_poll_for_queued_event), the activation request
// (xcb_send_event) and Qt's keymap refresh (xkb_x11_keymap_new_from_device) are wrapped by
// functions of the same names in this executable, which the libraries' callers reach first.
// A moment a press does not pass (no handler runs when the press is carried out where it is
// read) is left out of its row.

#include <dlfcn.h>

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"
#include "platform/x11/desktop_state.h"
#include "platform/x11/x11_desktop.h"
#include "shortcut/hotkey_manager.h"
#include "tests/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGap = std::chrono::milliseconds(300);
// Control+W in the program's key codes, as its settings store it.
constexpr uint32_t kWKeyCode = 13;

// A moment as nanoseconds on the steady clock, 0 until it happened; written from any thread.
using Moment = std::atomic<int64_t>;

int64_t now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void note(Moment& moment) {
  int64_t unset = 0;
  moment.compare_exchange_strong(unset, now());
}

struct Moments {
  Moment injected{0}, read{0}, mainThread{0}, caughtUp{0}, requestSent{0}, switched{0};
  // Qt's keymap refreshes during the press: their count and time in all.
  std::atomic<int> keymapRefreshes{0};
  std::atomic<int64_t> keymapTime{0};

  void reset() {
    for (Moment* m : {&injected, &read, &mainThread, &caughtUp, &requestSent, &switched})
      m->store(0);
    keymapRefreshes = 0;
    keymapTime = 0;
  }
};
Moments moments;
std::atomic<xcb_atom_t> activeWindowAtom{XCB_ATOM_NONE};

void noteRead(const xcb_generic_event_t* event) {
  if (event && (event->response_type & 0x7F) == XCB_KEY_PRESS &&
      reinterpret_cast<const xcb_key_press_event_t*>(event)->detail == bench::kWKey)
    note(moments.read);
}

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The wrapped library calls.
extern "C" xcb_generic_event_t* xcb_wait_for_event(xcb_connection_t* c) {
  static const auto call = real<xcb_generic_event_t* (*)(xcb_connection_t*)>("xcb_wait_for_event");
  xcb_generic_event_t* event = call(c);
  noteRead(event);
  return event;
}

extern "C" xcb_generic_event_t* xcb_poll_for_queued_event(xcb_connection_t* c) {
  static const auto call =
      real<xcb_generic_event_t* (*)(xcb_connection_t*)>("xcb_poll_for_queued_event");
  xcb_generic_event_t* event = call(c);
  noteRead(event);
  return event;
}

extern "C" xcb_void_cookie_t xcb_send_event(xcb_connection_t* c, uint8_t propagate,
                                            xcb_window_t destination, uint32_t mask,
                                            const char* event) {
  static const auto call =
      real<xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_window_t, uint32_t, const char*)>(
          "xcb_send_event");
  const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
  if ((message->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
      message->type == activeWindowAtom.load() && moments.injected.load() != 0)
    note(moments.requestSent);
  return call(c, propagate, destination, mask, event);
}

extern "C" struct xkb_keymap* xkb_x11_keymap_new_from_device(struct xkb_context* context,
                                                             xcb_connection_t* c, int32_t device,
                                                             enum xkb_keymap_compile_flags flags) {
  static const auto call =
      real<struct xkb_keymap* (*)(struct xkb_context*, xcb_connection_t*, int32_t,
                                  enum xkb_keymap_compile_flags)>("xkb_x11_keymap_new_from_device");
  const int64_t started = now();
  struct xkb_keymap* keymap = call(context, c, device, flags);
  moments.keymapTime += now() - started;
  ++moments.keymapRefreshes;
  return keymap;
}

namespace {

x11::X11Desktop& benchDesktop() {
  static x11::X11Desktop desktop;
  return desktop;
}

}  // namespace

namespace platform {
Desktop& desktop() {
  return benchDesktop();
}
}  // namespace platform

namespace {

// The hand-offs of a press, in order: each from the moment before it that the press passed.
struct HandOff {
  const char* name;
  Moment Moments::*at;
};
constexpr HandOff kHandOffs[] = {
    {"the server to the thread that reads the key", &Moments::read},
    {"that thread to the main thread (queued call)", &Moments::mainThread},
    {"the program's catch-up with the active window (a round trip)", &Moments::caughtUp},
    {"to the switch request sent (the prepared switch, or the handler: model read, raise, "
     "activation)",
     &Moments::requestSent},
    {"the request to the switch seen (server, window manager)", &Moments::switched},
};

// One press as a line: the milliseconds of each hand-off (-1 when the press did not pass its
// moment), the whole press, and Qt's keymap refreshes.
std::string pressLine(const char* road) {
  std::ostringstream line;
  line << road;
  int64_t before = moments.injected;
  for (const HandOff& h : kHandOffs) {
    const int64_t at = (moments.*h.at).load();
    if (at == 0 || at < before) {
      line << " -1";
      continue;
    }
    line << " " << double(at - before) / 1e6;
    before = at;
  }
  line << " " << double(moments.switched - moments.injected) / 1e6 << " " << moments.keymapRefreshes
       << " " << double(moments.keymapTime) / 1e6;
  return line.str();
}

// Runs the event loop, asleep between events as the program's is, until `done`.
bool pumpUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + e2e::kDeadline;
  QTimer tick;
  tick.start(50);
  while (!done()) {
    if (Clock::now() > deadline)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

[[noreturn]] void giveUp(const char* why) {
  std::fprintf(stderr, "benchmark: %s\n", why);
  std::exit(1);
}

void fakeKey(e2e::XProbe& probe, uint8_t type, xcb_keycode_t key) {
  xcb_test_fake_input(probe.connection(), type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

// The press's road through the main thread, timed: the checks each press handed on asks, as the
// desktop's state makes them, with their moments noted.
void timeTheHandlersRoad(x11::DesktopState& s) {
  s.hotKeys.checkEachPress({[&s](const xcb_key_press_event_t& press) {
                              // A press switched already is only noted there.
                              if (moments.requestSent == 0)
                                note(moments.mainThread);
                              return s.keyCapture.takesHotKeyPress(press);
                            },
                            [&s] {
                              s.model.catchUpWithActiveWindow();
                              note(moments.caughtUp);
                            }});
}

// One session on a fresh desktop: its first press and `presses` - 1 more, each printed as a line.
// The first press and every other one after it find the switch prepared; the rest take the
// handler's road, the preparation suspended before them.
void measure(int windowsOnScreen, int presses) {
  bench::BenchDesktop bench;
  const e2e::SampleClient a = bench.desktop().startXlogo();
  const e2e::SampleClient b = bench.desktop().startXlogo();
  bench.fillWithWindows(windowsOnScreen - 2);
  setenv("DISPLAY", bench.desktop().display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  static int argc = 1;
  static char name[] = "press-path-bench";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  x11::DesktopState& state = benchDesktop().state();
  if (!state.connection.usable())
    giveUp("no X connection");
  e2e::XProbe& probe = bench.desktop().probe();
  activeWindowAtom = probe.atom("_NET_ACTIVE_WINDOW");
  timeTheHandlersRoad(state);
  WindowTracker& tracker = WindowTracker::shared();
  tracker.start();
  HotkeyManager::shared().register_(kWKeyCode, platform::kCtrl);
  if (!HotkeyManager::shared().lastRegistrationAccepted())
    giveUp("the shortcut was refused");
  const auto currentIs = [&](xcb_window_t window) {
    return pumpUntil([&] {
      const auto& current = WindowTrackerProbe::current(tracker);
      return current && current->windowID == window;
    });
  };
  if (!bench.activate(a.window) || !currentIs(a.window) || !bench.activate(b.window) ||
      !currentIs(b.window))
    giveUp("the activations were not followed");
  for (int i = 0; i < presses; ++i) {
    const xcb_window_t expected = i % 2 == 0 ? a.window : b.window;
    const bool prepared = i % 2 == 0;
    state.preparedSwitch.suspend(!prepared);
    // At a user's pace: the server and the window manager are done with the last switch, and the
    // program has handled what they told it.
    const auto quiet = Clock::now() + kGap;
    pumpUntil([&] {
      return Clock::now() >= quiet &&
             state.preparedSwitch.prepared() ==
                 std::optional(prepared ? expected : xcb_window_t{XCB_WINDOW_NONE});
    });
    moments.reset();
    fakeKey(probe, XCB_KEY_PRESS, bench::kCtrl);
    probe.sync();
    bench.watcher().forgetPending();
    std::thread watch([&] {
      if (bench.watcher().waitForChangeTo(expected, e2e::kDeadline))
        note(moments.switched);
    });
    note(moments.injected);
    fakeKey(probe, XCB_KEY_PRESS, bench::kWKey);
    xcb_flush(probe.connection());
    pumpUntil([] { return moments.switched != 0 && moments.requestSent != 0; });
    watch.join();
    for (xcb_keycode_t key : {bench::kWKey, bench::kCtrl})
      fakeKey(probe, XCB_KEY_RELEASE, key);
    probe.sync();
    if (moments.switched == 0 || !currentIs(expected))
      giveUp("the press did not switch");
    std::printf("%s\n", pressLine(i == 0 ? "first" : prepared ? "prepared" : "handler").c_str());
    std::fflush(stdout);
  }
  HotkeyManager::shared().unregister();
}

struct Samples {
  std::vector<std::vector<double>> handOffs =
      std::vector<std::vector<double>>(std::size(kHandOffs));
  std::vector<double> whole, keymap;
  std::vector<int> refreshes;
};

// Runs one session in a process of its own (the program's single instances, the tracker and the
// hot keys, live once per process, as in the program) and adds its presses to `roads`, by road.
void runSession(const char* self, int windows, int presses, std::map<std::string, Samples>& roads) {
  const std::string command =
      std::string(self) + " " + std::to_string(windows) + " " + std::to_string(presses);
  FILE* out = popen(command.c_str(), "r");
  char buffer[512];
  while (out && std::fgets(buffer, sizeof buffer, out)) {
    std::istringstream line(buffer);
    std::string road;
    line >> road;
    Samples& s = roads[road];
    for (auto& handOff : s.handOffs) {
      double ms = 0;
      line >> ms;
      handOff.push_back(ms);
    }
    double whole = 0, keymap = 0;
    int refreshes = 0;
    line >> whole >> refreshes >> keymap;
    s.whole.push_back(whole);
    s.refreshes.push_back(refreshes);
    s.keymap.push_back(keymap);
  }
  if (!out || pclose(out) != 0)
    giveUp("a session failed");
}

// The median of the hand-off among the slowest tenth of the presses (by the whole press).
double medianAmongSlowest(const std::vector<double>& handOff, const std::vector<double>& whole) {
  std::vector<size_t> order(whole.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return whole[x] > whole[y]; });
  std::vector<double> slowest;
  for (size_t i = 0; i < std::max<size_t>(1, order.size() / 10); ++i) {
    if (handOff[order[i]] >= 0)
      slowest.push_back(handOff[order[i]]);
  }
  return bench::figuresOf(slowest).median;
}

void printRow(const std::string& what, const std::vector<double>& values,
              const std::vector<double>& whole) {
  std::vector<double> passed;
  for (double v : values) {
    if (v >= 0)
      passed.push_back(v);
  }
  if (passed.empty())
    return;
  const bench::Figures f = bench::figuresOf(passed);
  std::printf("| %s | %zu | %.3f | %.3f | %.3f | %.3f | %.3f | %s |\n", what.c_str(), f.count,
              f.median, f.p95, f.min, f.max, medianAmongSlowest(values, whole),
              bench::loadAverage().c_str());
}

void printCase(const std::string& at, const Samples& s) {
  for (size_t i = 0; i < std::size(kHandOffs); ++i)
    printRow(kHandOffs[i].name + at, s.handOffs[i], s.whole);
  printRow("whole press" + at, s.whole, s.whole);
  std::vector<double> keymap;
  for (size_t i = 0; i < s.keymap.size(); ++i)
    keymap.push_back(s.refreshes[i] > 0 ? s.keymap[i] : -1);
  printRow("Qt's keymap refresh meanwhile" + at, keymap, s.whole);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    measure(std::atoi(argv[1]), std::atoi(argv[2]));
    return 0;
  }
  const int sessions = argc > 1 ? std::atoi(argv[1]) : 10;
  std::printf(
      "| hand-off | samples | median ms | p95 ms | min ms | max ms | median ms in the slowest "
      "tenth of presses | load |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  for (int windows : {2, 300}) {
    std::map<std::string, Samples> roads;
    runSession(argv[0], windows, 201, roads);
    const std::string at = ", " + std::to_string(windows) + " windows";
    printCase(", switch prepared" + at, roads["prepared"]);
    printCase(", the handler's road" + at, roads["handler"]);
  }
  std::map<std::string, Samples> roads;
  for (int i = 0; i < sessions; ++i)
    runSession(argv[0], 2, 1, roads);
  printCase(", first press of a session, 2 windows", roads["first"]);
  return 0;
}
