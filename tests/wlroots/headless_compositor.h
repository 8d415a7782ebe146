#pragma once
// A wlroots compositor of the test's own, headless, for the foreign-toplevel tests: sway, or
// phoc (a compositor with no IPC of its own, reached through the protocols alone). No other
// wlroots compositor runs headless from Debian 12 here: wayfire 0.7 wants a DRM device, and
// labwc, river and Hyprland are not packaged.
//
// Both refuse to run as root, or should not: the compositor runs as nobody (setpriv), with a
// runtime folder of its own, the headless backend and the pixman renderer, and no Xwayland. It
// talks to no session bus (it runs no bar), so it is given none. phoc makes its seat only for
// its first input device: a virtual pointer (wlroots_virtual_seat, its session program) gives
// it one. The object stops the compositor, with its windows, when it goes.

#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"

namespace wlroots_test {

// How long a test waits for the compositor before it gives up: generous, for a loaded machine
// and the sanitizer build.
constexpr std::chrono::seconds kPatience{20};

enum class Compositor { Sway, Phoc };
// "sway", "phoc": for test names and messages.
const char* nameOf(Compositor compositor);
inline void PrintTo(Compositor compositor, std::ostream* out) {
  *out << nameOf(compositor);
}

class HeadlessCompositor {
 public:
  // Starts the compositor and waits until it is up. `configuration` adds lines to sway's
  // configuration (phoc has none that binds keys: it takes none); `programs` is put first in
  // its PATH, for the commands it runs.
  explicit HeadlessCompositor(Compositor compositor,
                              const std::vector<std::string>& configuration = {},
                              const std::string& programs = {});
  HeadlessCompositor(const HeadlessCompositor&) = delete;
  HeadlessCompositor& operator=(const HeadlessCompositor&) = delete;
  ~HeadlessCompositor();

  Compositor compositor() const { return compositor_; }
  // Whether it came up; when not, why.
  bool started() const { return failure_.empty(); }
  const std::string& failure() const { return failure_; }
  // The absolute path of its Wayland socket, for WAYLAND_DISPLAY or wl_display_connect.
  const std::string& display() const { return display_; }
  // The environment a client of this compositor needs.
  std::map<std::string, std::string> clientEnvironment() const;
  // A folder for the test's own files, readable by the compositor, removed afterwards.
  const e2e::TempFolder& folder() const { return folder_; }

  // Opens a foot window with this app_id and title (the app_id when none is given). The
  // process is stopped with the compositor, or by closeWindow(); whether it started.
  bool openWindow(const std::string& appId, const std::string& title = {});
  // Opens a window of the one foot server of this compositor (started at the first call), so
  // that one process holds every window opened this way, as a terminal's server mode has it.
  bool openServerWindow(const std::string& appId, const std::string& title);
  // Stops the window of that title, which closes it (openWindow's).
  void closeWindow(const std::string& title);
  // sway only: runs a command over its IPC; true when sway ran it and said it succeeded.
  bool command(const std::string& command);
  // Kills the compositor at once, as a crash would: no goodbye reaches its clients.
  void kill();

 private:
  bool start(const std::vector<std::string>& configuration, const std::string& programs);
  bool startPhoc(const std::map<std::string, std::string>& environment);
  bool waitUntilUp(int readyFifo);
  bool startFootServer();

  Compositor compositor_;
  e2e::TempFolder folder_;
  std::string runtimeFolder_;
  std::string display_;
  std::string swaySocket_;
  std::string failure_;
  e2e::ChildProcess process_;
  std::unique_ptr<e2e::ChildProcess> footServer_;
  std::string footSocket_;
  std::map<std::string, std::unique_ptr<e2e::ChildProcess>> windows_;  // by title
};

}  // namespace wlroots_test
