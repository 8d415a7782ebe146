#include "tests/faults/program_on_private_desktop.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace faults {

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Waits until the watched file has been opened for reading and closed again `times` times. Opens
// are watched too: two closes in a row would reach us as one event.
bool waitForReads(int inotifyFd, int times, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  int seen = 0;
  alignas(inotify_event) char buffer[4096];
  while (seen < times) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
      return false;
    pollfd p{inotifyFd, POLLIN, 0};
    if (poll(&p, 1, int(left)) <= 0)
      continue;
    const ssize_t n = read(inotifyFd, buffer, sizeof buffer);
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_CLOSE_NOWRITE)
        ++seen;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
  return true;
}

}  // namespace

std::vector<pid_t> childProcessesNamed(const std::string& command) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (comm) state ppid ...
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
      continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && line.substr(open + 1, close - open - 1) == command)
      found.push_back(pid_t(std::stoi(name)));
  }
  return found;
}

bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

void ProgramOnPrivateDesktop::SetUp() {
  ASSERT_EQ(desktop.start(), "");
  // Qt insists on a private runtime folder.
  ASSERT_EQ(chmod(home.path().c_str(), 0700), 0);
  std::filesystem::create_directories(home.path() / "config" / "pendulumware");
  e2e::writeFile(settingsPath(), defaultSettings());
  watcher_ = std::make_unique<ActiveWindowWatcher>(desktop.display());
  ASSERT_TRUE(watcher_->connected());
}

void ProgramOnPrivateDesktop::TearDown() {
  program.stop();
  watcher_.reset();
  desktop.stop();
}

std::string ProgramOnPrivateDesktop::settingsPath() const {
  return (home.path() / "config" / "pendulumware" / "pendulumware.ini").string();
}

std::string ProgramOnPrivateDesktop::defaultSettings() {
  return "[General]\nhotKeyCode=13\nhotKeyModifiers=4096\n";
}

bool ProgramOnPrivateDesktop::startProgram() {
  e2e::ChildOptions options = desktop.childOptions();
  options.environment["HOME"] = home.path().string();
  options.environment["XDG_CONFIG_HOME"] = (home.path() / "config").string();
  options.environment["XDG_RUNTIME_DIR"] = home.path().string();
  options.environment["QT_QPA_PLATFORM"] = "xcb";
  // The program leaves by exit() when its display goes; what it still holds then is no leak.
  options.environment["ASAN_OPTIONS"] = "detect_leaks=0";
  options.captureOutput = true;
  errors_.clear();
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0)
    return false;
  const bool watching =
      inotify_add_watch(watch, settingsPath().c_str(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0;
  const bool started = watching && program.start({PENDULUM_PROGRAM}, options);
  // The shortcut is read as two entries (or more reads), once the tracker follows activations.
  const bool ready = started && waitForReads(watch, 2, e2e::kDeadline);
  close(watch);
  if (!ready)
    ADD_FAILURE() << "the program did not read its shortcut; running: " << program.running()
                  << "; it wrote: " << programErrors();
  return ready;
}

const std::string& ProgramOnPrivateDesktop::programErrors() {
  std::string written = program.readAllErrors();
  // The program says at its start that no tray and no session bus run on this desktop, which has
  // neither; the tests look at what it says besides. The lines are known by their ends.
  for (const std::string notice :
       {"no system tray is running yet; the icon appears when one starts\n",
        "\"pendulumware --toggle\" cannot reach this copy\n"}) {
    if (const size_t at = written.find(notice); at != std::string::npos) {
      const size_t lineStart = written.rfind('\n', at);
      const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
      written.erase(from, at + notice.size() - from);
    }
  }
  errors_ += written;
  return errors_;
}

long ProgramOnPrivateDesktop::programResidentKiB() {
  std::ifstream status("/proc/" + std::to_string(program.pid()) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

bool ProgramOnPrivateDesktop::activate(xcb_window_t window) {
  // A request that reaches the window manager while it is still putting the window on screen
  // can be dropped; ask again now and then.
  const auto deadline = Clock::now() + e2e::kDeadline;
  while (Clock::now() < deadline) {
    requestActivation(window);
    if (watcher_->waitFor(window, milliseconds(500)))
      return programCaughtUp();
  }
  const xcb_window_t active = watcher_->activeWindow();
  ADD_FAILURE() << "window " << window << " did not become active; the active one is " << active
                << " of process " << desktop.probe().pidOf(active).value_or(0)
                << "; the program is " << program.pid();
  return false;
}

void ProgramOnPrivateDesktop::requestActivation(xcb_window_t window) {
  e2e::XProbe& probe = desktop.probe();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = probe.atom("_NET_ACTIVE_WINDOW");
  message.data.data32[0] = 2;  // a pager asks, with the user's authority
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(probe.connection(), 0, probe.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(probe.connection());
}

bool ProgramOnPrivateDesktop::programCaughtUp() {
  if (!program.running() || desktop.waitUntilProgramCaughtUp())
    return true;
  ADD_FAILURE() << "the program did not answer a ping; it wrote: " << programErrors();
  return false;
}

bool ProgramOnPrivateDesktop::waitForActive(xcb_window_t window) {
  return watcher_->waitFor(window, e2e::kDeadline);
}

bool ProgramOnPrivateDesktop::pressLandsOn(xcb_window_t expected) {
  // The server stamps key events in milliseconds, and a press stamped like the release before it
  // is the keyboard's auto-repeat to the program. No hand presses twice in one millisecond;
  // injected presses can, so they keep a little apart.
  std::this_thread::sleep_for(milliseconds(2));
  if (!programCaughtUp())
    return false;
  desktop.probe().pressKeycodes({kCtrl, kWKey});
  return waitForActive(expected);
}

bool ProgramOnPrivateDesktop::toggleWorks(xcb_window_t a, xcb_window_t b) {
  // The window manager lists a window before it shows it; activations wait until it is shown.
  xcb_connection_t* c = desktop.probe().connection();
  const auto viewable = [c](xcb_window_t w) {
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool shown = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return shown;
  };
  if (!e2e::waitUntil([&] { return viewable(a) && viewable(b); }, e2e::kDeadline))
    return false;
  const auto deadline = Clock::now() + e2e::kDeadline;
  while (Clock::now() < deadline) {
    // A program still starting up reads two quick activations as one, and a press then finds
    // nothing to go back to and says so: dismiss the alert and show it both windows again.
    if (desktop.probe().pidOf(watcher_->activeWindow()) == program.pid()) {
      desktop.probe().pressKeycodes({kEscapeKey});
      continue;
    }
    if (!activate(a) || !activate(b) || !programCaughtUp())
      return false;
    desktop.probe().pressKeycodes({kCtrl, kWKey});
    if (watcher_->waitFor(a, milliseconds(300)))
      return true;
  }
  ADD_FAILURE() << "no press brought back window " << a
                << "; the program wrote: " << programErrors();
  return false;
}

}  // namespace faults
