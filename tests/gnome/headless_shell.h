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
  // for the Shell's default. `moreSettings`: groups of the user's settings key file to add, such
  // as "[org/gnome/desktop/wm/keybindings]\nswitch-windows=['<Control>e']\n".
  explicit HeadlessShell(ExtensionSetup setup = ExtensionSetup::Enabled,
                         const std::vector<std::string>& keyboardLayouts = {},
                         const std::string& moreSettings = {});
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
  pid_t openWindow(const std::string& title) { return openWindows({title}); }
  // One process with a top-level window for each title, shown one after the other, once each has
  // had the focus: the last one has it then. Its pid; 0 when one did not show up.
  pid_t openWindows(const std::vector<std::string>& titles);
  // Ends the window's process, once the extension no longer lists it. False when it stays.
  bool closeWindow(pid_t pid);

  // The program at `path` in the session, as the session's user, with GNOME's session
  // variables; its output goes to programLog(). Its pid; 0 when it could not start.
  // `sessionBus`: the address the program has for the session bus, when not the bus's own.
  pid_t startProgram(const std::string& path, const std::string& sessionBus = {});
  // Runs `command` in the session as startProgram() does and waits for it to end: its exit
  // status, -1 when it did not run or end in time.
  int runInSession(const std::vector<std::string>& command);
  // Writes the program's settings file, pendulumware.ini, in the session user's configuration
  // folder, as the program would have stored it. False when it could not.
  bool writeProgramSettings(const std::string& contents);
  // Puts an executable script named `name` on the program's PATH, ahead of the system's.
  bool addProgramOnPath(const std::string& name, const std::string& script);
  bool programRunning();
  std::string programLog() const;

  std::string shellLog() const;

 private:
  bool prepareHome(ExtensionSetup setup, const std::vector<std::string>& keyboardLayouts,
                   const std::string& moreSettings);
  bool startBuses();
  bool startShell();
  bool waitUntilUp();
  std::vector<std::string> programCommand(const std::vector<std::string>& command,
                                          const std::string& sessionBus = {}) const;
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
