#pragma once
// A GNOME Shell session of the test's own: `gnome-shell --headless --wayland` as an unprivileged
// user, with a private runtime folder, session bus and system bus (the Shell asks the system bus
// for the login manager), a home of its own holding the program's extension, and settings in a
// key file there. Up once the Shell has started and its overview is closed; everything stops
// with the object.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"
#include "tests/gnome/shell_probe.h"

namespace gnome_test {

// How the session's user has the program's extension.
enum class ExtensionSetup {
  Enabled,     // installed and enabled
  NotEnabled,  // installed, not enabled
  Absent,      // not installed
  OutOfDate,   // installed, naming only an older Shell version
  Failing,     // installed and enabled, and it fails to start
  Silent,      // installed and enabled, and it exports nothing, like an older copy would not
};

class HeadlessShell {
 public:
  explicit HeadlessShell(ExtensionSetup setup = ExtensionSetup::Enabled);
  HeadlessShell(const HeadlessShell&) = delete;
  HeadlessShell& operator=(const HeadlessShell&) = delete;

  // Empty once the session is up; otherwise what failed, with the end of the Shell's log.
  const std::string& failure() const { return failure_; }
  const std::string& busAddress() const { return busAddress_; }
  ShellProbe& probe() { return *probe_; }

  // A Qt window titled `title`, in a process of its own as the session's user, once the
  // program's extension lists it. Its pid; 0 when it did not show up.
  pid_t openWindow(const std::string& title);
  // Ends the window's process, once the extension no longer lists it. False when it stays.
  bool closeWindow(pid_t pid);

  std::string shellLog() const;

 private:
  bool prepareHome(ExtensionSetup setup);
  bool startBuses();
  bool startShell();
  bool waitUntilUp();
  void fail(const std::string& what);
  std::vector<std::string> sessionEnvironment() const;
  std::string path(const std::string& name) const { return folder_.file(name); }

  e2e::TempFolder folder_;
  e2e::ChildProcess sessionBus_;
  e2e::ChildProcess systemBus_;
  e2e::ChildProcess shell_;
  std::string busAddress_;
  std::string systemBusAddress_;
  std::unique_ptr<ShellProbe> probe_;
  std::vector<std::unique_ptr<e2e::ChildProcess>> windows_;
  std::string failure_;
};

}  // namespace gnome_test
