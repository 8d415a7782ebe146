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
#include "tests/support/private_bus.h"

namespace gnome_test {

// An extension that does nothing, enabled just before the program's: when it is turned off, the
// Shell disables the program's extension and enables it again, saying nothing of its state.
inline constexpr const char* kNeighbourUuid = "test-neighbour@pendulumware.github.io";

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
  // `keyboardLayouts`: the user's input sources, xkb layouts such as "de" or "fr+bepo"; none
  // for the Shell's default.
  explicit HeadlessShell(ExtensionSetup setup = ExtensionSetup::Enabled,
                         const std::vector<std::string>& keyboardLayouts = {});
  HeadlessShell(const HeadlessShell&) = delete;
  HeadlessShell& operator=(const HeadlessShell&) = delete;

  // Empty once the session is up; otherwise what failed, with the end of the Shell's log.
  const std::string& failure() const { return failure_; }
  const std::string& busAddress() const { return busAddress_; }
  // The Shell's Wayland socket, as an absolute path.
  std::string waylandDisplay() const;
  ShellProbe& probe() { return *probe_; }

  // A Qt window titled `title`, in a process of its own as the session's user, once the
  // program's extension lists it. Its pid; 0 when it did not show up.
  pid_t openWindow(const std::string& title);
  // Ends the window's process, once the extension no longer lists it. False when it stays.
  bool closeWindow(pid_t pid);

  // The program at `path` in the session, as the session's user, with GNOME's session
  // variables; its output goes to programLog(). Its pid; 0 when it could not start.
  pid_t startProgram(const std::string& path);
  // Runs `command` in the session as startProgram() does and waits for it to end: its exit
  // status, -1 when it did not run or end in time.
  int runInSession(const std::vector<std::string>& command);
  // Puts an executable script named `name` on the program's PATH, ahead of the system's.
  bool addProgramOnPath(const std::string& name, const std::string& script);
  bool programRunning();
  std::string programLog() const;

  std::string shellLog() const;

 private:
  bool prepareHome(ExtensionSetup setup, const std::vector<std::string>& keyboardLayouts);
  bool startBuses();
  bool startShell();
  bool waitUntilUp();
  std::vector<std::string> programCommand(const std::vector<std::string>& command) const;
  void fail(const std::string& what);
  std::vector<std::string> sessionEnvironment() const;
  std::string path(const std::string& name) const { return folder_.file(name); }

  e2e::TempFolder folder_;
  std::unique_ptr<test_support::PrivateBus> sessionBus_;
  std::unique_ptr<test_support::PrivateBus> systemBus_;
  e2e::ChildProcess shell_;
  std::string busAddress_;
  std::string systemBusAddress_;
  std::unique_ptr<ShellProbe> probe_;
  std::vector<std::unique_ptr<e2e::ChildProcess>> windows_;
  e2e::ChildProcess program_;
  std::string failure_;
};

}  // namespace gnome_test
