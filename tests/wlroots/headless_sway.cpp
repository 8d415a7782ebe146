/*
 * Starts sway as an unprivileged user in a temporary folder and learns its socket names through a
 * fifo. The constructor runs start(), which writes a configuration ending in an exec of a small
 * script, launches sway and hands over to waitUntilUp(); the script's one line ends that wait. The
 * socket names read there feed clientEnvironment(), on which the windows and the swaymsg commands
 * depend. failure_ doubles as the state: empty means started, so a failed start must leave a
 * message in it.
 */
#include "tests/wlroots/headless_sway.h"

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

// nobody: sway refuses root.
constexpr uid_t kCompositorUser = 65534;
constexpr gid_t kCompositorGroup = 65534;

// Needs the right to change owners, which in practice means the test itself runs as root.
bool giveToCompositorUser(const std::string& path, mode_t mode) {
  return chown(path.c_str(), kCompositorUser, kCompositorGroup) == 0 &&
         chmod(path.c_str(), mode) == 0;
}

}  // namespace

HeadlessSway::HeadlessSway(const std::vector<std::string>& configuration,
                           const std::string& programs) {
  // A launch that fails, or a fifo that does not open, returns false with no message; without this
  // text started() would report success.
  if (!start(configuration, programs) && failure_.empty())
    failure_ = "sway did not start";
}

HeadlessSway::~HeadlessSway() {
  // The windows go first, while their compositor still runs; the folder with the sockets outlives
  // both, as members are destroyed after this body.
  windows_.clear();
  sway_.stop();
}

bool HeadlessSway::start(const std::vector<std::string>& configuration,
                         const std::string& programs) {
  const std::string folder = folder_.path().string();
  runtimeFolder_ = folder_.file("runtime");
  const std::string readyFifo = folder_.file("ready");
  const std::string readyScript = folder_.file("ready.sh");
  const std::string config = folder_.file("config");
  std::filesystem::create_directory(runtimeFolder_);
  if (mkfifo(readyFifo.c_str(), 0600) != 0) {
    failure_ = "no fifo for sway's start";
    return false;
  }
  // Run by sway once it is up, with the names of its sockets in its environment.
  e2e::writeFile(readyScript,
                 "#!/bin/sh\necho \"$WAYLAND_DISPLAY $SWAYSOCK\" > '" + readyFifo + "'\n");
  std::ostringstream lines;
  lines << "output HEADLESS-1 resolution 1280x800\n"
        << "xwayland disable\n";
  for (const auto& line : configuration)
    lines << line << "\n";
  lines << "exec " << readyScript << "\n";
  e2e::writeFile(config, lines.str());
  if (!giveToCompositorUser(folder, 0755) || !giveToCompositorUser(runtimeFolder_, 0700) ||
      !giveToCompositorUser(readyFifo, 0600) || chmod(readyScript.c_str(), 0755) != 0) {
    failure_ = "the test's folder cannot be given to the compositor's user";
    return false;
  }
  // O_NONBLOCK lets this open return with no writer yet; a blocking one would hang here, before
  // sway is launched. With the read end already open, the script's own open does not wait.
  const int ready = open(readyFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  e2e::ChildOptions options;
  // With programs "/a" and PATH "/usr/bin" sway gets "/a:/usr/bin", so a command in /a wins over
  // one of the same name.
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
  const bool launched =
      ready >= 0 && sway_.start({"setpriv", "--reuid=" + user, "--regid=" + group, "--clear-groups",
                                 "--pdeathsig", "keep", "sway", "-c", config},
                                options);
  const bool up = launched && waitUntilUp(ready);
  if (ready >= 0)
    close(ready);
  return up;
}

bool HeadlessSway::waitUntilUp(int readyFifo) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  std::string said;
  // A read may bring only part of the line, so the pieces are gathered until the newline that echo
  // writes last.
  while (said.find('\n') == std::string::npos) {
    if (!sway_.running()) {
      failure_ = "sway ended at its start (PENDULUM_E2E_VERBOSE=1 shows its messages)";
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      failure_ = "sway did not come up in time";
      return false;
    }
    // Wakes up now and then to see whether sway is still there.
    pollfd readable{.fd = readyFifo, .events = POLLIN, .revents = 0};
    // The 100 ms limit bounds how late an early exit of sway or the passed deadline is noticed.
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
  // A bare name is relative to the runtime folder: "wayland-1" becomes runtimeFolder_ +
  // "/wayland-1".
  display_ = display.starts_with('/') ? display : runtimeFolder_ + "/" + display;
  // Extraction skips blanks, so if sway gave only one of the two names it lands in display and
  // swaySocket_ stays empty; either way this check catches it.
  if (display.empty() || swaySocket_.empty()) {
    failure_ = "sway named no sockets: " + said;
    return false;
  }
  return true;
}

std::map<std::string, std::string> HeadlessSway::clientEnvironment() const {
  return {{"WAYLAND_DISPLAY", display_},
          {"XDG_RUNTIME_DIR", runtimeFolder_},
          {"SWAYSOCK", swaySocket_}};
}

bool HeadlessSway::openWindow(const std::string& appId, const std::string& title) {
  const std::string name = title.empty() ? appId : title;
  auto window = std::make_unique<e2e::ChildProcess>();
  e2e::ChildOptions options;
  options.environment = clientEnvironment();
  options.unsetEnvironment = {"DISPLAY"};
  // The long sleep takes the place of a shell and keeps the window open. True means the process
  // started, not that the window is on screen yet.
  if (!window->start({"foot", "--app-id=" + appId, "--title=" + name, "sleep", "100000"}, options))
    return false;
  // A second window of the same name replaces the first in the map, which destroys the first one's
  // process object.
  windows_[name] = std::move(window);
  return true;
}

void HeadlessSway::closeWindow(const std::string& title) {
  windows_.erase(title);
}

bool HeadlessSway::command(const std::string& command) {
  e2e::ChildOptions options;
  options.environment = clientEnvironment();
  // The "--" keeps swaymsg from taking a command that begins with a dash for an option of its own.
  return e2e::runCommand({"swaymsg", "--", command}, options) == 0;
}

void HeadlessSway::kill() {
  // A pid of 0 or -1 would signal the whole process group or every process within reach, hence the
  // check.
  if (sway_.pid() > 0)
    ::kill(sway_.pid(), SIGKILL);
}

}  // namespace wlroots_test
