#pragma once
// A private headless sway for one test: its own runtime folder and session bus, no Xwayland,
// one 1280x800 output, foot terminals as windows and wtype for keys. The test waits on sway's
// IPC events, never on the clock.
//
// sway refuses to run as root: when the tests run as root, sway, its bus and every client run
// as nobody (65534), the runtime folder (0700) is theirs, and the test process reaches sway's
// socket in it through root's permission to override file modes. Run as another user, everything
// runs as that user.

#include <sys/types.h>

#include <QJsonObject>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sway/ipc_channels.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"
#include "tests/support/private_bus.h"

namespace swaytest {

struct TestWindow {
  pid_t pid = 0;       // the process that owns the window
  uint32_t conId = 0;  // sway's container id for it
};

class SwaySession {
 public:
  // `configuration` goes into sway's configuration file after the session's own lines.
  explicit SwaySession(std::string configuration = {});
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  // Empty while sway runs; otherwise what went wrong in starting it.
  const std::string& error() const { return error_; }
  const std::string& socketPath() const { return socketPath_; }

  // Runs sway commands over the session's own connection: sway's error, empty when all ran.
  std::string command(const std::string& commands);
  // The whole layout tree.
  std::optional<QJsonObject> tree();
  // Writes `configuration` in place of the lines given at the start, has sway reload its
  // configuration file, and waits for sway's event that it has.
  bool reloadWith(const std::string& configuration);

  // Opens `foot --app-id ID --title ID` and waits until sway has mapped and focused it.
  std::optional<TestWindow> openFoot(const std::string& appId);
  // Opens a window of the foot server, started at the first call: its windows share its process.
  std::optional<TestWindow> openServerWindow(const std::string& appId);

  // Focuses a window that does not have the focus, and waits for sway's focus event for it.
  bool focus(uint32_t conId);
  // Waits for a window event with this change for this container; events that came since the
  // last wait count too.
  bool waitForWindowEvent(const std::string& change, uint32_t conId);
  // Waits for a window event with this change for a window of process `pid`, and gives the
  // window; events that came since the last wait count too.
  std::optional<TestWindow> waitForWindowOf(const std::string& change, pid_t pid);
  // Waits for sway to run a binding whose command holds `text`, and gives its whole command;
  // bindings run since the last wait count too, in order.
  std::optional<std::string> waitForBindingRun(const std::string& text);
  // Waits for a tick event whose payload ends with `suffix`; ticks sent since the last wait
  // count too, in order.
  bool waitForTick(const std::string& suffix);
  // The commands of the bindings run and not yet waited for.
  std::vector<std::string> bindingsRunSinceLastWait();
  // Presses the key the keyboard holder's binding takes (holdKeyboard) and gives the commands of
  // every binding run before it since the last wait: sway runs bindings in the order of their
  // presses, so a press typed before this one that ran a binding shows here.
  std::optional<std::vector<std::string>> bindingsRunBeforeBarrier();
  // The session's session bus, and where its clients keep their settings.
  const std::string& busAddress() const { return busAddress_; }
  const std::string& home() const { return home_; }

  // Keeps a keyboard in the seat from now on (a virtual keyboard that types nothing), and waits
  // until sway has it. Without one the seat has a keyboard only while a wtype runs: a client then
  // binds its keyboard after the first press has gone, and sees only its release.
  bool holdKeyboard();
  // Runs wtype with these arguments, as the session's user, to its end.
  bool type(const std::vector<std::string>& arguments);

  // A command line that runs as the session's user, and the environment of its clients.
  std::vector<std::string> asSessionUser(std::vector<std::string> argv) const;
  e2e::ChildOptions clientOptions() const;

  // Ends sway; everything it served goes with it.
  void stopSway();
  // Stops sway's process where it is (it answers nothing), and lets it go on again.
  void freezeSway();
  void thawSway();

 private:
  bool start();
  bool writeFiles();
  bool startBus();
  bool startSway();
  bool connect();
  std::optional<TestWindow> waitForNewWindow(pid_t pid);
  bool readWindowEvents(sway::Clock::time_point deadline);

  std::string error_;
  std::string configuration_;  // the test's lines of sway's configuration
  e2e::TempFolder folder_;
  std::string runtimeDir_;
  std::string home_;
  std::string socketPath_;
  std::string waylandDisplay_;
  std::string busAddress_;
  std::unique_ptr<test_support::PrivateBus> bus_;
  e2e::ChildProcess sway_;
  std::unique_ptr<sway::RequestChannel> commands_;
  sway::IpcSocket events_;
  sway::PacketReader eventReader_;
  std::vector<QJsonObject> windowEvents_;     // not yet waited for
  std::vector<std::string> bindingCommands_;  // not yet waited for
  std::vector<std::string> ticks_;            // payloads not yet waited for
  int reloads_ = 0;                           // reload events seen
  e2e::ChildProcess keyboardHolder_;
  std::string footServerSocket_;
  pid_t footServerPid_ = 0;
  e2e::ChildProcess footServer_;
  std::vector<std::unique_ptr<e2e::ChildProcess>> clients_;
};

}  // namespace swaytest
