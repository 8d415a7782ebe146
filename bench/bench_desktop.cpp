#include "bench/bench_desktop.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <xcb/xtest.h>

namespace bench {

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

[[noreturn]] void giveUp(const std::string& why) {
  std::fprintf(stderr, "benchmark: %s\n", why.c_str());
  std::exit(1);
}

// Opens and closes of the watched file, counted until `closes` closes were seen.
bool waitForReads(int fd, int closes, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  alignas(inotify_event) char buffer[4096];
  while (closes > 0) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0)
      continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_CLOSE_NOWRITE)
        --closes;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
  return true;
}

// Openbox's defaults but for one key binding: NextWindow done at once, with no list shown, focusing
// and raising the next window in focus order, as the window manager's own quick switch.
constexpr const char* kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="F12">
      <action name="NextWindow">
        <interactive>no</interactive>
        <dialog>none</dialog>
        <bar>no</bar>
        <finalactions>
          <action name="Focus"/>
          <action name="Raise"/>
          <action name="Unshade"/>
        </finalactions>
      </action>
    </keybind>
  </keyboard>
</openbox_config>
)";

}  // namespace

BenchDesktop::BenchDesktop() {
  e2e::writeFile(home_.path() / "openbox-rc.xml", kOpenboxConfig);
  desktop_.useWindowManagerConfig((home_.path() / "openbox-rc.xml").string());
  if (const std::string failure = desktop_.start(); !failure.empty())
    giveUp(failure);
  chmod(home_.path().c_str(), 0700);
  std::filesystem::create_directories(home_.path() / "config" / "pendulumware");
  e2e::writeFile(home_.path() / "config" / "pendulumware" / "pendulumware.ini",
                 "[General]\nhotKeyCode=13\nhotKeyModifiers=4096\n");
  watcher_ = std::make_unique<faults::ActiveWindowWatcher>(desktop_.display());
  if (!watcher_->connected())
    giveUp("no second connection to " + desktop_.display());
}

BenchDesktop::~BenchDesktop() {
  program_.stop();
  fillers_.clear();
  watcher_.reset();
  desktop_.stop();
}

e2e::ChildOptions BenchDesktop::options() const {
  e2e::ChildOptions options = desktop_.childOptions();
  options.environment["HOME"] = home_.path().string();
  options.environment["XDG_CONFIG_HOME"] = (home_.path() / "config").string();
  options.environment["XDG_RUNTIME_DIR"] = home_.path().string();
  options.environment["QT_QPA_PLATFORM"] = "xcb";
  return options;
}

void BenchDesktop::fillWithWindows(int count) {
  if (count <= 0)
    return;
  e2e::ChildOptions withOutput = desktop_.childOptions();
  withOutput.captureOutput = true;
  e2e::ChildProcess& filler = fillers_.emplace_back();
  if (!filler.start({PENDULUM_WINDOW_FILLER, std::to_string(count)}, withOutput) ||
      filler.readLine(milliseconds(60000)) != "ready")
    giveUp("the filler windows did not appear");
}

pid_t BenchDesktop::startProgram(const std::string& path, bool switchWindows) {
  const std::string settings =
      (home_.path() / "config" / "pendulumware" / "pendulumware.ini").string();
  e2e::writeFile(settings, std::string("[General]\nhotKeyCode=13\nhotKeyModifiers=4096\n") +
                               (switchWindows ? "switchWindows=1\n" : ""));
  const int watch = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(watch, settings.c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
  const bool ready = program_.start({path}, options()) && waitForReads(watch, 2, e2e::kDeadline);
  close(watch);
  if (!ready)
    giveUp("the program did not start");
  return program_.pid();
}

bool BenchDesktop::activate(xcb_window_t window) {
  e2e::XProbe& probe = desktop_.probe();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = probe.atom("_NET_ACTIVE_WINDOW");
  message.data.data32[0] = 2;
  xcb_send_event(probe.connection(), 0, probe.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(probe.connection());
  // A request that reaches the window manager while it is still putting the window on screen
  // can be dropped; ask again now and then.
  const auto deadline = Clock::now() + e2e::kDeadline;
  while (!watcher_->waitFor(window, milliseconds(500))) {
    if (Clock::now() >= deadline)
      return false;
    xcb_send_event(probe.connection(), 0, probe.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(probe.connection());
  }
  return true;
}

bool BenchDesktop::warmUpToggle(xcb_window_t a, xcb_window_t b) {
  const auto deadline = Clock::now() + e2e::kDeadline;
  while (Clock::now() < deadline) {
    // A program that read both activations as one says there is nothing to go back to.
    if (desktop_.probe().pidOf(watcher_->activeWindow()) == program_.pid()) {
      desktop_.probe().pressKeycodes({kEscapeKey});
      continue;
    }
    // The program must see both: two activations it reads as one leave it nothing to go back to.
    if (!activate(a) || !desktop_.waitUntilProgramCaughtUp() || !activate(b) ||
        !desktop_.waitUntilProgramCaughtUp())
      return false;
    desktop_.probe().pressKeycodes({kCtrl, kWKey});
    if (watcher_->waitFor(a, milliseconds(300)))
      return true;
  }
  return false;
}

namespace {

void fakeKey(e2e::XProbe& probe, uint8_t type, xcb_keycode_t key) {
  xcb_test_fake_input(probe.connection(), type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

}  // namespace

double BenchDesktop::timedPress(xcb_keycode_t modifier, xcb_keycode_t key, milliseconds hold,
                                xcb_window_t from, xcb_window_t expected, milliseconds lead) {
  e2e::XProbe& probe = desktop_.probe();
  // A request of the warm-up's, asked again while the window manager was slow, may land late.
  if (watcher_->activeWindow() != from && !activate(from))
    giveUp("the window to switch from cannot be activated");
  if (modifier != 0) {
    fakeKey(probe, XCB_KEY_PRESS, modifier);
    probe.sync();
    if (lead.count() != 0)
      std::this_thread::sleep_for(lead);
  }
  watcher_->forgetPending();
  const auto pressed = Clock::now();
  fakeKey(probe, XCB_KEY_PRESS, key);
  const auto release = [&] {
    fakeKey(probe, XCB_KEY_RELEASE, key);
    if (modifier != 0)
      fakeKey(probe, XCB_KEY_RELEASE, modifier);
    xcb_flush(probe.connection());
  };
  if (hold.count() == 0)
    release();
  else
    xcb_flush(probe.connection());
  if (!watcher_->waitForChangeTo(expected, e2e::kDeadline) ||
      watcher_->lastChangeSeenAt() < pressed) {
    char why[128];
    std::snprintf(why, sizeof why, "a press of key %d did not switch from %x to %x (%x active)",
                  key, from, expected, watcher_->activeWindow());
    giveUp(why);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(watcher_->lastChangeSeenAt() - pressed).count();
  if (hold.count() != 0) {
    std::this_thread::sleep_until(pressed + hold);
    release();
  }
  probe.sync();
  return ms;
}

}  // namespace bench
