// Where the program's time goes between a press of its shortcut and the request that switches:
// from the press, injected through XTest, to the X11 desktop's event filter (the server and Qt's
// reading thread); from the filter to the shortcut's handler (the call queued on the event loop);
// and the handler itself (the window model read, the raise and the activation, flushed). The
// logic and the X11 desktop run in this process, on a private desktop with 2 and 300 windows;
// each press comes 300 ms after the last switch.

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <xcb/xtest.h>

#include "bench/bench_desktop.h"
#include "bench/sample_stats.h"
#include "platform/x11/desktop_state.h"
#include "platform/x11/x11_desktop.h"
#include "shortcut/hotkey_manager.h"
#include "tests/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPresses = 100;
constexpr auto kGap = std::chrono::milliseconds(300);
// Control+W in the program's key codes, as its settings store it.
constexpr uint32_t kWKeyCode = 13;

struct Moments {
  Clock::time_point keySeen, handlerStarted, handlerDone;
};
Moments moments;

// The X11 desktop, with the shortcut's handler timed.
class TimedDesktop : public x11::X11Desktop {
 public:
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks) override {
    callbacks.pressed = [pressed = std::move(callbacks.pressed)] {
      moments.handlerStarted = Clock::now();
      pressed();
      moments.handlerDone = Clock::now();
    };
    return X11Desktop::registerHotKey(combination, std::move(callbacks));
  }
};

TimedDesktop& timedDesktop() {
  static TimedDesktop desktop;
  return desktop;
}

// Installed after the desktop's filter, so it sees each event first.
class KeySeen : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (type == QByteArrayLiteral("xcb_generic_event_t") &&
        (event->response_type & 0x7F) == XCB_KEY_PRESS &&
        reinterpret_cast<const xcb_key_press_event_t*>(event)->detail == bench::kWKey)
      moments.keySeen = Clock::now();
    return false;
  }
};

}  // namespace

namespace platform {
Desktop& desktop() {
  return timedDesktop();
}
}  // namespace platform

namespace {

double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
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

void measure(int windowsOnScreen) {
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
  if (!timedDesktop().state().connection.usable())
    giveUp("no X connection");
  KeySeen filter;
  app.installNativeEventFilter(&filter);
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
  e2e::XProbe& probe = bench.desktop().probe();
  std::vector<double> toFilter, toHandler, handler;
  for (int i = 0; i < kPresses; ++i) {
    const xcb_window_t expected = i % 2 == 0 ? a.window : b.window;
    // At a user's pace: the server and the window manager are done with the last switch, and the
    // program has handled what they told it.
    const auto quiet = Clock::now() + kGap;
    pumpUntil([quiet] { return Clock::now() >= quiet; });
    moments = {};
    xcb_test_fake_input(probe.connection(), XCB_KEY_PRESS, bench::kCtrl, XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    probe.sync();
    const auto pressed = Clock::now();
    xcb_test_fake_input(probe.connection(), XCB_KEY_PRESS, bench::kWKey, XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(probe.connection());
    if (!pumpUntil([] { return moments.handlerDone != Clock::time_point{}; }))
      giveUp("the press did not reach the handler");
    for (xcb_keycode_t key : {bench::kWKey, bench::kCtrl})
      xcb_test_fake_input(probe.connection(), XCB_KEY_RELEASE, key, XCB_CURRENT_TIME,
                          XCB_WINDOW_NONE, 0, 0, 0);
    probe.sync();
    if (!currentIs(expected))
      giveUp("the press did not switch");
    toFilter.push_back(ms(pressed, moments.keySeen));
    toHandler.push_back(ms(moments.keySeen, moments.handlerStarted));
    handler.push_back(ms(moments.handlerStarted, moments.handlerDone));
  }
  HotkeyManager::shared().unregister();
  const std::string at = ", " + std::to_string(windowsOnScreen) + " windows";
  bench::printRow("XTest press to the event filter" + at, bench::figuresOf(toFilter), "-", true);
  bench::printRow("event filter to the handler (queued call)" + at, bench::figuresOf(toHandler),
                  "-", true);
  bench::printRow("handler: model read, raise, activation, flush" + at, bench::figuresOf(handler),
                  "-", true);
}

}  // namespace

// Each desktop in a process of its own: the program's single instances (the tracker, the hot
// keys) live once per process, as in the program.
int main(int argc, char** argv) {
  if (argc > 1) {
    measure(std::atoi(argv[1]));
    return 0;
  }
  bench::printTableHead();
  std::fflush(stdout);
  for (const char* windows : {"2", "300"}) {
    const std::string command = std::string(argv[0]) + " " + windows;
    if (std::system(command.c_str()) != 0)
      return 1;
  }
  return 0;
}
