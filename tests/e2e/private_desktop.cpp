#include "tests/e2e/private_desktop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Xvfb writes the display number it chose to this descriptor once it accepts connections.
std::string readDisplayNumber(int fd, std::chrono::milliseconds timeout) {
  // The number counts only once its newline has arrived: '9', '9', '\n' gives "99", while end of
  // file or a timeout gives an empty string.
  std::string number;
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The deadline can pass after the loop's check, and a negative timeout would make poll() wait
    // forever, so at least 1 ms is passed.
    if (poll(&p, 1, static_cast<int>(std::max<long>(left, 1))) <= 0)
      continue;
    char c;
    if (read(fd, &c, 1) != 1)
      break;
    if (c == '\n')
      return number;
    number += c;
  }
  return {};
}

// The first word doubles as the manager's name in windowManagerName().
std::vector<std::string> windowManagerCommand(WindowManager manager) {
  switch (manager) {
    case WindowManager::IceWM:
      return {"icewm"};
    case WindowManager::Openbox:
      break;
  }
  return {"openbox", "--sm-disable"};
}

}  // namespace

std::string windowManagerName(WindowManager manager) {
  return windowManagerCommand(manager).front();
}

void PrintTo(WindowManager manager, std::ostream* out) {
  *out << windowManagerName(manager);
}

PrivateDesktop::~PrivateDesktop() {
  stop();
}

ChildOptions PrivateDesktop::childOptions() const {
  ChildOptions options;
  options.environment["DISPLAY"] = display_;
  // With WAYLAND_DISPLAY set, a toolkit could open its windows in the user's own session instead
  // of on this display.
  options.unsetEnvironment = {"WAYLAND_DISPLAY", "XAUTHORITY"};
  return options;
}

std::string PrivateDesktop::start(WindowManager manager) {
  int fds[2];
  if (pipe(fds) != 0)
    return "no pipe";
  ChildOptions serverOptions;
  // The descriptor keeps its number in the child, which is what the -displayfd argument relies on.
  serverOptions.passFd = fds[1];
  const bool started = server_.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                      "1280x800x24", "-nolisten", "tcp", "-noreset"},
                                     serverOptions);
  // With this copy closed, an Xvfb that dies early gives end of file at once instead of a wait for
  // the whole deadline.
  close(fds[1]);
  const std::string number = started ? readDisplayNumber(fds[0], kDeadline) : "";
  close(fds[0]);
  if (number.empty())
    return "Xvfb did not start";
  display_ = ":" + number;
  probe_ = std::make_unique<XProbe>(display_);
  if (!probe_->connected())
    return "cannot connect to " + display_;
  const std::string name = windowManagerName(manager);
  std::vector<std::string> command = windowManagerCommand(manager);
  if (!windowManagerConfig_.empty())
    command.insert(command.end(), {"--config-file", windowManagerConfig_});
  if (!windowManager_.start(command, childOptions()))
    return name + " did not start";
  // The announcement alone is not enough; the second check proves that windows really get managed.
  if (!waitUntil([this] { return probe_->supportingWmCheck(); }, kDeadline) ||
      !windowManagerManagesWindows()) {
    return name + " did not take over the screen";
  }
  return {};
}

// openbox announces itself before it is ready for windows, and a window mapped in between stays
// unmanaged. A test window that gets managed shows it is ready. Each try waits longer than the
// one before and keeps the earlier windows, so a slow machine is waited for rather than raced.
bool PrivateDesktop::windowManagerManagesWindows() {
  const auto deadline = Clock::now() + kDeadline;
  std::vector<xcb_window_t> canaries;
  bool managed = false;
  // Tries last 300, 600, 1200 ms and so on. The overall deadline is checked only between tries, so
  // the last one may run past it.
  for (auto patience = std::chrono::milliseconds(300); !managed && Clock::now() < deadline;
       patience *= 2) {
    canaries.push_back(probe_->createWindow("ready", getpid()));
    managed = waitUntil(
        [&] {
          for (xcb_window_t client : probe_->clientList()) {
            // Any of the windows will do, since an earlier one may be picked up late.
            if (std::find(canaries.begin(), canaries.end(), client) != canaries.end())
              return true;
          }
          return false;
        },
        patience);
  }
  for (xcb_window_t canary : canaries)
    probe_->destroyWindow(canary);
  // The test windows must have left the client list before a test starts looking at it.
  return managed && waitUntil([&] { return probe_->clientList().empty(); }, kDeadline);
}

void PrivateDesktop::stop() {
  // Clients, manager and probe let go of the display while the server still runs.
  clients_.clear();
  windowManager_.stop();
  probe_.reset();
  server_.stop();
}

SampleClient PrivateDesktop::startClient(const std::vector<std::string>& argv) {
  // A std::list never moves its elements, so the pointer handed out in SampleClient stays valid
  // until stop() clears the list.
  ChildProcess& process = clients_.emplace_back();
  SampleClient client;
  if (!process.start(argv, childOptions()))
    return client;
  client.process = &process;
  client.pid = process.pid();
  // The result is not checked: on a timeout the client keeps its process and pid, and window stays
  // XCB_WINDOW_NONE.
  waitUntil(
      [&] {
        for (xcb_window_t w : probe_->clientList()) {
          if (probe_->pidOf(w) == client.pid) {
            client.window = w;
            return true;
          }
        }
        return false;
      },
      kDeadline);
  return client;
}

SampleClient PrivateDesktop::startXterm(const std::string& title) {
  // The sleep keeps the terminal open for ten minutes unless it is stopped sooner.
  return startClient({"xterm", "-T", title, "-e", "sleep", "600"});
}

SampleClient PrivateDesktop::startXlogo() {
  return startClient({"xlogo"});
}

WindowsOfOneProcess PrivateDesktop::startWindowClient(const std::vector<std::string>& titles) {
  ChildProcess& process = clients_.emplace_back();
  WindowsOfOneProcess client;
  std::vector<std::string> argv{PENDULUM_WINDOW_CLIENT};
  argv.insert(argv.end(), titles.begin(), titles.end());
  if (!process.start(argv, childOptions()))
    return client;
  client.process = &process;
  client.pid = process.pid();
  waitUntil(
      [&] {
        client.windows.clear();
        for (const std::string& title : titles) {
          const std::vector<xcb_window_t> found = probe_->windowsTitled(title);
          if (found.size() != 1)
            return false;
          client.windows.push_back(found.front());
        }
        return true;
      },
      kDeadline);
  if (client.windows.size() != titles.size())
    client.windows.clear();
  return client;
}

int PrivateDesktop::run(const std::vector<std::string>& argv) {
  return runCommand(argv, childOptions());
}

bool PrivateDesktop::waitForActive(xcb_window_t window, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return probe_->activeWindow() == window; }, timeout);
}

std::optional<uint32_t> PrivateDesktop::currentWorkspace() {
  return probe_->cardinal(probe_->root(), "_NET_CURRENT_DESKTOP");
}

bool PrivateDesktop::moveToWorkspace(xcb_window_t window, uint32_t workspace) {
  const std::string target = workspace == kOnEveryWorkspace ? "-1" : std::to_string(workspace);
  return run({"xdotool", "set_desktop_for_window", std::to_string(window), target}) == 0 &&
         waitUntil([&] { return probe_->cardinal(window, "_NET_WM_DESKTOP") == workspace; },
                   kDeadline);
}

bool PrivateDesktop::showWorkspace(uint32_t workspace) {
  return run({"xdotool", "set_desktop", std::to_string(workspace)}) == 0 &&
         waitUntil([&] { return currentWorkspace() == workspace; }, kDeadline);
}

bool PrivateDesktop::minimise(xcb_window_t window) {
  return run({"xdotool", "windowminimize", std::to_string(window)}) == 0 &&
         waitUntil([&] { return !shownOnScreen(window); }, kDeadline);
}

bool PrivateDesktop::shownOnScreen(xcb_window_t window) {
  return probe_->viewable(window);
}

bool PrivateDesktop::activate(xcb_window_t window) {
  // xdotool's success covers only the request, so the change itself is awaited. The program is
  // asked last, when the activation is already among the things it has to handle.
  if (run({"xdotool", "windowactivate", std::to_string(window)}) != 0)
    return false;
  return waitForActive(window) && waitUntilProgramCaughtUp();
}

bool PrivateDesktop::waitUntilProgramCaughtUp() {
  // No owner of this selection means no program to wait for, and the probe's wait is then skipped.
  return probe_->selectionOwner("_PENDULUMWARE_S0") == XCB_WINDOW_NONE ||
         probe_->waitUntilProgramCaughtUp(kDeadline);
}

}  // namespace e2e
