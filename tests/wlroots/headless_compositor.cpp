#include "tests/wlroots/headless_compositor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace wlroots_test {

namespace {

// nobody: sway refuses root, and phoc is not meant to run as root either.
constexpr uid_t kCompositorUser = 65534;
constexpr gid_t kCompositorGroup = 65534;

bool giveToCompositorUser(const std::string& path, mode_t mode) {
  return chown(path.c_str(), kCompositorUser, kCompositorGroup) == 0 &&
         chmod(path.c_str(), mode) == 0;
}

}  // namespace

const char* nameOf(Compositor compositor) {
  return compositor == Compositor::Sway ? "sway" : "phoc";
}

HeadlessCompositor::HeadlessCompositor(Compositor compositor,
                                       const std::vector<std::string>& configuration,
                                       const std::string& programs)
    : compositor_(compositor) {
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
  const std::string folder = folder_.path().string();
  runtimeFolder_ = folder_.file("runtime");
  const std::string readyFifo = folder_.file("ready");
  std::filesystem::create_directory(runtimeFolder_);
  if (mkfifo(readyFifo.c_str(), 0600) != 0) {
    failure_ = "no fifo for the compositor's start";
    return false;
  }
  const std::vector<std::string> command = commandLine(configuration, readyFifo);
  if (!giveToCompositorUser(folder, 0755) || !giveToCompositorUser(runtimeFolder_, 0700) ||
      !giveToCompositorUser(readyFifo, 0600)) {
    failure_ = "the test's folder cannot be given to the compositor's user";
    return false;
  }
  const int ready = open(readyFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  e2e::ChildOptions options;
  const char* path = std::getenv("PATH");
  options.environment = {
      {"XDG_RUNTIME_DIR", runtimeFolder_},
      {"HOME", folder},
      {"WLR_BACKENDS", "headless"},
      {"WLR_RENDERER", "pixman"},
      {"WLR_LIBINPUT_NO_DEVICES", "1"},
      {"PATH", (programs.empty() ? "" : programs + ":") + (path ? path : "/usr/bin:/bin")},
  };
  // Never empty: sway cannot bind its IPC socket with an empty SWAYSOCK, and crashes.
  options.unsetEnvironment = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK",
                              "I3SOCK",          "DISPLAY",        "DBUS_SESSION_BUS_ADDRESS"};
  const std::string user = std::to_string(kCompositorUser);
  const std::string group = std::to_string(kCompositorGroup);
  // --pdeathsig keep: the kernel drops the parent-death signal with the change of user, and a
  // test that crashes must not leave its compositor behind.
  std::vector<std::string> argv = {"setpriv",        "--reuid=" + user, "--regid=" + group,
                                   "--clear-groups", "--pdeathsig",     "keep"};
  argv.insert(argv.end(), command.begin(), command.end());
  const bool launched = ready >= 0 && process_.start(argv, options);
  const bool up = launched && waitUntilUp(ready);
  if (ready >= 0)
    close(ready);
  return up;
}

std::vector<std::string> HeadlessCompositor::commandLine(
    const std::vector<std::string>& configuration, const std::string& readyFifo) {
  std::ostringstream lines;
  if (compositor_ == Compositor::Phoc) {
    const std::string config = folder_.file("phoc.ini");
    lines << "[core]\nxwayland=false\n[output:HEADLESS-1]\nmode=1280x800\n";
    e2e::writeFile(config, lines.str());
    // Its session program, run through the shell once it is up.
    return {"phoc", "-C", config, "-E", std::string(PENDULUM_VIRTUAL_SEAT) + " " + readyFifo};
  }
  const std::string config = folder_.file("config");
  const std::string readyScript = folder_.file("ready.sh");
  // Run by sway once it is up, with the names of its sockets in its environment.
  e2e::writeFile(readyScript,
                 "#!/bin/sh\necho \"$WAYLAND_DISPLAY $SWAYSOCK\" > '" + readyFifo + "'\n");
  chmod(readyScript.c_str(), 0755);
  lines << "output HEADLESS-1 resolution 1280x800\n"
        << "xwayland disable\n";
  for (const auto& line : configuration)
    lines << line << "\n";
  lines << "exec " << readyScript << "\n";
  e2e::writeFile(config, lines.str());
  return {"sway", "-c", config};
}

bool HeadlessCompositor::waitUntilUp(int readyFifo) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::string said;
  while (said.find('\n') == std::string::npos) {
    if (!process_.running()) {
      failure_ = std::string(nameOf(compositor_)) +
                 " ended at its start (PENDULUM_E2E_VERBOSE=1 shows its messages)";
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      failure_ = std::string(nameOf(compositor_)) + " did not come up in time";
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
  names >> display >> swaySocket_;
  display_ = display.starts_with('/') ? display : runtimeFolder_ + "/" + display;
  if (display.empty() || (compositor_ == Compositor::Sway && swaySocket_.empty())) {
    failure_ = std::string(nameOf(compositor_)) + " named no sockets: " + said;
    return false;
  }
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
  const std::string name = title.empty() ? appId : title;
  auto window = std::make_unique<e2e::ChildProcess>();
  e2e::ChildOptions options;
  options.environment = clientEnvironment();
  options.unsetEnvironment = {"DISPLAY"};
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
  // The write end stays open across foot's exec (ChildProcess closes every other descriptor).
  int ready[2];
  if (pipe(ready) != 0)
    return false;
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  footSocket_ = folder_.file("foot.sock");
  footServer_ = std::make_unique<e2e::ChildProcess>();
  e2e::ChildOptions options;
  options.environment = clientEnvironment();
  options.unsetEnvironment = {"DISPLAY"};
  options.passFd = ready[1];
  const bool started = footServer_->start(
      {"foot", "--server=" + footSocket_, "--print-pid=" + std::to_string(ready[1])}, options);
  close(ready[1]);
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (started && said.find('\n') == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd readable{.fd = ready[0], .events = POLLIN, .revents = 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (poll(&readable, 1, static_cast<int>(left.count()) + 1) <= 0)
      continue;
    char buffer[64];
    const ssize_t got = read(ready[0], buffer, sizeof buffer);
    if (got <= 0)
      break;  // foot ended without saying it was ready
    said.append(buffer, static_cast<size_t>(got));
  }
  close(ready[0]);
  if (said.find('\n') != std::string::npos)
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
  return e2e::runCommand({"swaymsg", "--", command}, options) == 0;
}

void HeadlessCompositor::kill() {
  if (process_.pid() > 0)
    ::kill(process_.pid(), SIGKILL);
}

}  // namespace wlroots_test
