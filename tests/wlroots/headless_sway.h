#pragma once
// A sway of the test's own, headless, for the foreign-toplevel tests: no wlroots compositor
// other than sway runs headless from Debian 12 here (wayfire 0.7 wants a DRM device; phoc
// offers no seat without an input device), so the tests use sway through the protocol alone.
//
// sway refuses to run as root: it runs as nobody (setpriv), with a runtime folder of its own,
// the headless backend and the pixman renderer, and no Xwayland. It talks to no session bus (it
// runs no bar), so it is given none. The object stops it, with its windows, when it goes.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"

namespace wlroots_test {

// How long a test waits for the compositor before it gives up: generous, for a loaded machine
// and the sanitizer build.
constexpr std::chrono::seconds kPatience{20};

class HeadlessSway {
 public:
  // Starts sway and waits until it is up. `configuration` adds lines to its configuration;
  // `programs` is put first in its PATH, for the commands it runs.
  explicit HeadlessSway(const std::vector<std::string>& configuration = {},
                        const std::string& programs = {});
  HeadlessSway(const HeadlessSway&) = delete;
  HeadlessSway& operator=(const HeadlessSway&) = delete;
  ~HeadlessSway();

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
  // Stops the window of that title, which closes it.
  void closeWindow(const std::string& title);
  // Runs a command over sway's IPC; true when sway ran it and said it succeeded.
  bool command(const std::string& command);
  // Kills the compositor at once, as a crash would: no goodbye reaches its clients.
  void kill();

 private:
  bool start(const std::vector<std::string>& configuration, const std::string& programs);
  bool waitUntilUp(int readyFifo);

  e2e::TempFolder folder_;
  std::string runtimeFolder_;
  std::string display_;
  std::string swaySocket_;
  std::string failure_;
  e2e::ChildProcess sway_;
  std::map<std::string, std::unique_ptr<e2e::ChildProcess>> windows_;  // by title
};

}  // namespace wlroots_test
