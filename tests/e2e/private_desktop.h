#pragma once
// A private X desktop for one test: Xvfb on a free display number, a window manager (openbox
// unless the test asks for another) managing it, and the sample clients the test starts.
// Everything is stopped when the object goes away.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/x_probe.h"

namespace e2e {

// How long a test waits for the server or a client before it gives up: generous, because a
// machine running many tests at once (under the sanitizers too) answers slowly. A test that
// passes waits only as long as the answer takes.
inline constexpr std::chrono::milliseconds kDeadline{30000};

// The window managers a private desktop can run. Openbox is the one every test has unless it
// asks for another; IceWM stands for the window managers that handle some requests their own way
// (it brings a window on another workspace forward by switching there itself).
enum class WindowManager { Openbox, IceWM };

// The window manager's name, for test names and messages.
std::string windowManagerName(WindowManager manager);
// The same, for a parametrised test's messages.
void PrintTo(WindowManager manager, std::ostream* out);

// The workspace number _NET_WM_DESKTOP gives a window shown on every workspace.
inline constexpr uint32_t kOnEveryWorkspace = 0xFFFFFFFF;

struct SampleClient {
  ChildProcess* process = nullptr;
  xcb_window_t window = XCB_WINDOW_NONE;
  pid_t pid = -1;
};

// A client process that holds several top-level windows (tests/e2e/window_client.cpp).
struct WindowsOfOneProcess {
  ChildProcess* process = nullptr;
  pid_t pid = -1;
  std::vector<xcb_window_t> windows;  // in the order of their titles; empty when any is missing
};

class PrivateDesktop {
 public:
  PrivateDesktop() = default;
  ~PrivateDesktop();

  // Starts the server and the window manager and waits until the manager runs. Empty on success,
  // else what failed.
  std::string start(WindowManager manager = WindowManager::Openbox);
  // The configuration file the window manager reads instead of its own, for the next start.
  void useWindowManagerConfig(const std::string& path) { windowManagerConfig_ = path; }
  void stop();

  const std::string& display() const { return display_; }
  XProbe& probe() { return *probe_; }

  // Starts a client with this display and waits until the window manager manages a window of it.
  // window is XCB_WINDOW_NONE when none appeared in time.
  SampleClient startClient(const std::vector<std::string>& argv);
  SampleClient startXterm(const std::string& title);
  SampleClient startXlogo();
  // Starts one process with a window for each title and waits until the window manager manages
  // all of them.
  WindowsOfOneProcess startWindowClient(const std::vector<std::string>& titles);

  // Runs xdotool (or another command) against this display and gives its exit status.
  int run(const std::vector<std::string>& argv);

  // Asks the window manager to activate `window` and waits until it is the active window, and
  // until a program running on this desktop has seen it become active.
  bool activate(xcb_window_t window);
  bool waitForActive(xcb_window_t window, std::chrono::milliseconds timeout = kDeadline);

  // _NET_CURRENT_DESKTOP, the workspace shown.
  std::optional<uint32_t> currentWorkspace();
  // Puts `window` on `workspace` (kOnEveryWorkspace: on all of them) and waits until the window
  // manager says it is there.
  bool moveToWorkspace(xcb_window_t window, uint32_t workspace);
  // Shows `workspace` and waits until the window manager says it does.
  bool showWorkspace(uint32_t workspace);
  // Minimises `window` and waits until the window manager says it is hidden.
  bool minimise(xcb_window_t window);
  // True when the window manager shows `window` as neither minimised nor on a workspace not shown.
  bool shownOnScreen(xcb_window_t window);

  // When the program runs on this desktop, waits until it has handled everything it was told so
  // far (see XProbe::waitUntilProgramCaughtUp). True at once when no program runs.
  bool waitUntilProgramCaughtUp();

  // The environment every child of this desktop gets.
  ChildOptions childOptions() const;

 private:
  bool windowManagerManagesWindows();
  ChildProcess server_;
  ChildProcess windowManager_;
  std::list<ChildProcess> clients_;
  std::unique_ptr<XProbe> probe_;
  std::string display_;
  std::string windowManagerConfig_;
};

}  // namespace e2e
