#include "tests/wlroots/headless_compositor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/headless_sway.h"
#include "tests/support/ready_pipe.h"
#include "tests/support/unprivileged_user.h"

namespace wlroots_test {

const char* nameOf(Compositor compositor) {
  return compositor == Compositor::Sway ? "sway" : "phoc";
}

HeadlessCompositor::HeadlessCompositor(Compositor compositor,
                                       const std::vector<std::string>& configuration,
                                       const std::string& programs)
    : compositor_(compositor) {
  // Keeps the more exact reason when start() left one. The general text covers the silent cases:
  // the fifo could not be opened or the process not launched.
  if (!start(configuration, programs) && failure_.empty())
    failure_ = std::string(nameOf(compositor_)) + " did not start";
}

HeadlessCompositor::~HeadlessCompositor() {
  windows_.clear();
  footServer_.reset();
  process_.stop();
}

bool HeadlessCompositor::start(const std::vector<std::string>& configuration,
                               const std::string& programs) {
  runtimeFolder_ = folder_.file("runtime");
  std::filesystem::create_directory(runtimeFolder_);
  if (!test_support::giveToUnprivilegedUser(folder_.path(), std::filesystem::perms(0755)) ||
      !test_support::giveToUnprivilegedUser(runtimeFolder_, std::filesystem::perms::owner_all)) {
    failure_ = "the test's folder cannot be given to the compositor's user";
    return false;
  }
  const char* path = std::getenv("PATH");
  std::map<std::string, std::string> environment = {
      {"HOME", folder_.path().string()},
      {"PATH", (programs.empty() ? "" : programs + ":") + (path ? path : "/usr/bin:/bin")},
  };
  if (compositor_ == Compositor::Phoc)
    return startPhoc(environment);
  test_support::HeadlessSwaySetup sway;
  sway.runtimeFolder = runtimeFolder_;
  sway.configFile = folder_.file("config");
  sway.configuration = configuration;
  sway.environment = environment;
  // It runs no bar: it talks to no session bus.
  sway.unsetEnvironment = {"DBUS_SESSION_BUS_ADDRESS"};
  sway.patience = kPatience;
  const test_support::SwayStart started = test_support::startHeadlessSway(process_, sway);
  failure_ = started.failure;
  swaySocket_ = started.ipcSocket;
  const std::string& display = started.waylandDisplay;
  display_ = display.starts_with('/') ? display : runtimeFolder_ + "/" + display;
  return failure_.empty();
}

bool HeadlessCompositor::startPhoc(const std::map<std::string, std::string>& environment) {
  const std::string readyFifo = folder_.file("ready");
  if (mkfifo(readyFifo.c_str(), 0600) != 0 ||
      !test_support::giveToUnprivilegedUser(readyFifo, std::filesystem::perms(0600))) {
    failure_ = "no fifo for the compositor's start";
    return false;
  }
  const std::string config = folder_.file("phoc.ini");
  e2e::writeFile(config, "[core]\nxwayland=false\n[output:HEADLESS-1]\nmode=1280x800\n");
  const int ready = open(readyFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  e2e::ChildOptions options;
  options.environment = environment;
  options.environment["XDG_RUNTIME_DIR"] = runtimeFolder_;
  options.environment["WLR_BACKENDS"] = "headless";
  options.environment["WLR_RENDERER"] = "pixman";
  options.environment["WLR_LIBINPUT_NO_DEVICES"] = "1";
  options.unsetEnvironment = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY",
                              "DBUS_SESSION_BUS_ADDRESS"};
  // Its session program, run through the shell once it is up.
  const std::vector<std::string> argv = test_support::asUnprivilegedUser(
      {"phoc", "-C", config, "-E", std::string(PENDULUM_VIRTUAL_SEAT) + " " + readyFifo});
  const bool up = ready >= 0 && process_.start(argv, options) && waitUntilUp(ready);
  if (ready >= 0)
    close(ready);
  return up;
}

// phoc's session program names its socket in the fifo once the seat is there.
bool HeadlessCompositor::waitUntilUp(int readyFifo) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::string said;
  while (said.find('\n') == std::string::npos) {
    if (!process_.running()) {
      failure_ = "phoc ended at its start (PENDULUM_E2E_VERBOSE=1 shows its messages)";
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      failure_ = "phoc did not come up in time";
      return false;
    }
    // Wakes up now and then to see whether the compositor is still there.
    pollfd readable{.fd = readyFifo, .events = POLLIN, .revents = 0};
    if (poll(&readable, 1, 100) > 0) {
      char buffer[512];
      const ssize_t got = read(readyFifo, buffer, sizeof buffer);
      if (got > 0)
        said.append(buffer, static_cast<size_t>(got));
    }
  }
  std::istringstream names(said);
  std::string display;
  names >> display;
  if (display.empty()) {
    failure_ = "phoc named no socket: " + said;
    return false;
  }
  display_ = display.starts_with('/') ? display : runtimeFolder_ + "/" + display;
  return true;
}

std::map<std::string, std::string> HeadlessCompositor::clientEnvironment() const {
  std::map<std::string, std::string> environment = {{"WAYLAND_DISPLAY", display_},
                                                    {"XDG_RUNTIME_DIR", runtimeFolder_}};
  if (!swaySocket_.empty())
    environment["SWAYSOCK"] = swaySocket_;
  return environment;
}

bool HeadlessCompositor::openWindow(const std::string& appId, const std::string& title) {
  // Windows are kept by title, not by app id, and closeWindow() needs that same title. Opening a
  // second window under a title in use replaces the first one's entry.
  const std::string name = title.empty() ? appId : title;
  auto window = std::make_unique<e2e::ChildProcess>();
  e2e::ChildOptions options;
  options.environment = clientEnvironment();
  options.unsetEnvironment = {"DISPLAY"};
  // foot closes once its command ends, so the long sleep keeps the window open. Success means that
  // foot was started; callers wait for the window itself.
  if (!window->start({"foot", "--app-id=" + appId, "--title=" + name, "sleep", "100000"}, options))
    return false;
  windows_[name] = std::move(window);
  return true;
}

bool HeadlessCompositor::openServerWindow(const std::string& appId, const std::string& title) {
  if (!footServer_ && !startFootServer())
    return false;
  auto window = std::make_unique<e2e::ChildProcess>();
  e2e::ChildOptions options;
  options.environment = clientEnvironment();
  options.unsetEnvironment = {"DISPLAY"};
  if (!window->start({"footclient", "--server-socket=" + footSocket_, "--app-id=" + appId,
                      "--title=" + title, "sleep", "100000"},
                     options))
    return false;
  windows_[title] = std::move(window);
  return true;
}

bool HeadlessCompositor::startFootServer() {
  // foot writes its pid once its socket listens: footclient may connect from then on.
  test_support::ReadyPipe ready;
  footSocket_ = folder_.file("foot.sock");
  footServer_ = std::make_unique<e2e::ChildProcess>();
  e2e::ChildOptions options;
  options.environment = clientEnvironment();
  options.unsetEnvironment = {"DISPLAY"};
  options.passFd = ready.writeEnd();
  const bool started = footServer_->start(
      {"foot", "--server=" + footSocket_, "--print-pid=" + std::to_string(ready.writeEnd())},
      options);
  ready.closeWriteEnd();
  std::string pid;
  if (started && ready.readLine(kPatience, pid) == test_support::ReadyPipe::Outcome::Line)
    return true;
  footServer_.reset();
  return false;
}

void HeadlessCompositor::closeWindow(const std::string& title) {
  windows_.erase(title);
}

bool HeadlessCompositor::command(const std::string& command) {
  if (compositor_ != Compositor::Sway)
    return false;
  e2e::ChildOptions options;
  options.environment = clientEnvironment();
  // The "--" keeps a command that begins with a dash from being read as an option.
  return e2e::runCommand({"swaymsg", "--", command}, options) == 0;
}

void HeadlessCompositor::kill() {
  // A pid of 0 would signal the test's own process group, and -1 every process it may signal.
  if (process_.pid() > 0)
    ::kill(process_.pid(), SIGKILL);
}

}  // namespace wlroots_test
