// The command line against the real program on a private desktop and a private session bus:
// `pendulumware --toggle` switches as the shortcut does, `--preferences` opens the preferences
// window, `--quit` ends the program, and each says so when no copy runs. PENDULUM_PROGRAM names
// the program when it is not the one built here.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/control/bus_caller.h"
#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"
#include "tests/support/private_bus.h"
#include "tests/ui/tray_desktop.h"

namespace {

using e2e::ChildOptions;
using e2e::ChildProcess;
using e2e::kDeadline;

constexpr xcb_keycode_t kWKey = 25;
constexpr const char* kNotRunning =
    "Pendulumware is not running; start it with \"pendulumware\" first.\n";

std::string programPath() {
  if (const char* path = std::getenv("PENDULUM_PROGRAM"); path && *path)
    return path;
  return PENDULUM_PROGRAM_BUILT;
}

struct Outcome {
  std::optional<int> status;
  std::string errors;
};

// The program's command line, run to its end.
Outcome runProgram(const std::vector<std::string>& arguments, ChildOptions options) {
  std::vector<std::string> argv{programPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  options.captureOutput = true;
  ChildProcess command;
  Outcome run;
  if (!command.start(argv, options))
    return run;
  run.status = command.waitForExit(kDeadline);
  run.errors = command.readAllErrors();
  return run;
}

// A program with a configuration folder of its own, on one desktop and the test's session bus.
class RunningCopy {
 public:
  RunningCopy(e2e::PrivateDesktop& desktop, std::string busAddress)
      : desktop_(desktop), busAddress_(std::move(busAddress)) {
    mkdir(folder_.file("runtime").c_str(), 0700);
  }

  // Starts it and waits until it holds its shortcut, the last step of its launch; the control
  // channel is served before the launch begins.
  bool start() {
    ChildOptions options = this->options();
    options.captureOutput = true;
    if (!process_.start({programPath()}, options))
      return false;
    return e2e::waitUntil(
               [&] {
                 return !process_.running() ||
                        desktop_.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL);
               },
               kDeadline) &&
           process_.running() &&
           // The claim on the bus follows the launch; an answered ping says it is done.
           desktop_.waitUntilProgramCaughtUp();
  }

  // The command line with this copy's environment.
  Outcome command(const std::string& option) { return runProgram({option}, options()); }
  ChildProcess& process() { return process_; }

 private:
  // The desktop's environment, once it has started.
  ChildOptions options() const {
    ChildOptions options = desktop_.childOptions();
    options.environment["DBUS_SESSION_BUS_ADDRESS"] = busAddress_;
    options.environment["XDG_CONFIG_HOME"] = folder_.file("config");
    options.environment["XDG_RUNTIME_DIR"] = folder_.file("runtime");
    return options;
  }

  e2e::PrivateDesktop& desktop_;
  std::string busAddress_;
  e2e::TempFolder folder_;
  ChildProcess process_;
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    ASSERT_EQ(desktop.start(), "");
    a = desktop.startXterm("window A");
    b = desktop.startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
    ASSERT_TRUE(program.start()) << program.process().readAllErrors();
  }

  // The program has handled every earlier activation when the command runs.
  Outcome command(const std::string& option) {
    if (!desktop.waitUntilProgramCaughtUp())
      return {};
    return program.command(option);
  }

  bool preferencesShown() {
    return !desktop.probe().windowsTitled("Pendulumware Preferences").empty();
  }

  test_support::PrivateBus bus;
  e2e::PrivateDesktop desktop;
  RunningCopy program{desktop, bus.address()};
  e2e::SampleClient a, b;
};

TEST_F(CommandLine, ToggleSwitchesBackAndForthAsTheShortcutDoes) {
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(b.window));
  for (int i = 0; i < 6; ++i) {
    const xcb_window_t expected = i % 2 == 0 ? a.window : b.window;
    const Outcome run = command("--toggle");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_TRUE(desktop.waitForActive(expected)) << "toggle " << i + 1;
  }
  // The shortcut goes on from where the command left the windows.
  ASSERT_TRUE(desktop.waitUntilProgramCaughtUp());
  ASSERT_EQ(desktop.run({"xdotool", "key", "ctrl+w"}), 0);
  EXPECT_TRUE(desktop.waitForActive(a.window));
  EXPECT_TRUE(desktop.probe().windowsTitled("Pendulumware").empty()) << "no alert";
}

TEST_F(CommandLine, PreferencesOpensTheOneWindowAndBringsItForward) {
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_EQ(command("--preferences").status, 0);
  ASSERT_TRUE(e2e::waitUntil([&] { return preferencesShown(); }, kDeadline));
  const xcb_window_t window = desktop.probe().windowsTitled("Pendulumware Preferences").front();
  ASSERT_TRUE(desktop.waitForActive(window));
  ASSERT_TRUE(desktop.activate(b.window));
  ASSERT_EQ(command("--preferences").status, 0);
  EXPECT_TRUE(desktop.waitForActive(window));
  EXPECT_EQ(desktop.probe().windowsTitled("Pendulumware Preferences").size(), 1u);
}

TEST_F(CommandLine, QuitEndsTheProgramWithStatusZeroAndThenNoCopyAnswers) {
  ASSERT_EQ(command("--preferences").status, 0);
  ASSERT_TRUE(e2e::waitUntil([&] { return preferencesShown(); }, kDeadline));
  const Outcome quit = command("--quit");
  EXPECT_EQ(quit.status, 0) << quit.errors;
  EXPECT_EQ(quit.errors, "");
  EXPECT_EQ(program.process().waitForExit(kDeadline), 0) << program.process().readAllErrors();
  EXPECT_TRUE(desktop.probe().selectionOwner("_PENDULUMWARE_S0") == XCB_WINDOW_NONE);

  for (const char* option : {"--toggle", "--preferences", "--quit"}) {
    SCOPED_TRACE(option);
    const Outcome run = program.command(option);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, kNotRunning);
  }
}

// Two displays in one session: the display's selection keeps each copy single on its display,
// and the second copy runs on without the channel, which stays the first's until the first
// quits; then the second takes it.
TEST_F(CommandLine, ACopyOnAnotherDisplayTakesTheChannelOnceTheFirstQuits) {
  e2e::PrivateDesktop other;
  ASSERT_EQ(other.start(), "");
  const e2e::SampleClient c = other.startXlogo();
  const e2e::SampleClient d = other.startXlogo();
  RunningCopy second(other, bus.address());
  ASSERT_TRUE(second.start()) << second.process().readAllErrors();
  EXPECT_NE(second.process().readAllErrors().find(
                "pendulumware: io.github.pendulumware.Pendulumware on the session bus is another "
                "copy's; \"pendulumware --toggle\" reaches that copy, and this one once that copy "
                "has left\n"),
            std::string::npos);

  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(b.window));
  ASSERT_EQ(second.command("--toggle").status, 0);
  EXPECT_TRUE(desktop.waitForActive(a.window)) << "the first copy switched";

  control_test::BusCaller watcher(bus.address());
  const std::string first = watcher.ownerOf("io.github.pendulumware.Pendulumware");
  ASSERT_EQ(command("--quit").status, 0);
  EXPECT_EQ(program.process().waitForExit(kDeadline), 0);
  EXPECT_NE(watcher.waitForNewOwner("io.github.pendulumware.Pendulumware", first, kDeadline), "");
  ASSERT_TRUE(other.activate(c.window));
  ASSERT_TRUE(other.activate(d.window));
  ASSERT_EQ(second.command("--toggle").status, 0);
  EXPECT_TRUE(other.waitForActive(c.window)) << "the second copy switched";
}

// Without a session bus the program says so once and works as ever.
TEST(CommandLineWithoutBus, TheProgramRunsOnAndTheCommandLineSaysItHasNoBus) {
  e2e::TempFolder empty;
  e2e::PrivateDesktop desktop;
  ASSERT_EQ(desktop.start(), "");
  const e2e::SampleClient a = desktop.startXterm("window A");
  const e2e::SampleClient b = desktop.startXlogo();
  RunningCopy program(desktop, "unix:path=" + empty.file("no-bus"));
  ASSERT_TRUE(program.start()) << program.process().readAllErrors();
  const std::string said = program.process().readAllErrors();
  EXPECT_NE(said.find("pendulumware: no session bus"), std::string::npos) << said;

  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(b.window));
  ASSERT_TRUE(desktop.waitUntilProgramCaughtUp());
  ASSERT_EQ(desktop.run({"xdotool", "key", "ctrl+w"}), 0);
  EXPECT_TRUE(desktop.waitForActive(a.window));

  const Outcome toggle = program.command("--toggle");
  EXPECT_EQ(toggle.status, 1);
  EXPECT_EQ(toggle.errors.rfind("pendulumware: cannot reach the session bus: ", 0), 0u)
      << toggle.errors;
}

// A session bus that takes every connection and never says a word: a listening socket that
// nobody reads, whose connections the kernel completes.
class SilentBus {
 public:
  SilentBus() {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder_.file("bus");
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd_, 64) == 0)
      address_ = "unix:path=" + path;
  }
  ~SilentBus() { close(fd_); }
  const std::string& address() const { return address_; }

 private:
  e2e::TempFolder folder_;
  int fd_ = -1;
  std::string address_;
};

// Qt reaches the bus before the program's own check does (the tray icon's StatusNotifier probe,
// the accessibility bridge), and libdbus waits for a bus's answer without end. A bus that does
// not answer is no bus: one line says so, and the program works as without one, its tray icon
// docked by XEmbed and its shortcut taken.
TEST(CommandLineWithAHungBus, TheProgramSaysSoInOneLineAndRunsAsWithoutABus) {
  const SilentBus bus;
  ASSERT_FALSE(bus.address().empty());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  ui_e2e::TrayDesktop tray;
  ASSERT_EQ(tray.start(), "");
  ASSERT_TRUE(tray.startProgram()) << tray.program().readAllErrors();
  EXPECT_TRUE(e2e::waitUntil(
      [&] { return tray.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL); }, kDeadline));
  // Everything it had to say is said by then.
  kill(tray.program().pid(), SIGTERM);
  int signalled = 0;
  tray.program().waitForExit(kDeadline, &signalled);
  EXPECT_EQ(tray.program().readAllErrors(),
            "pendulumware: no session bus (org.freedesktop.DBus.Error.NoReply: No answer in "
            "time); \"pendulumware --toggle\" cannot reach this copy\n");
}

// The command line is read before anything else: a wrong option starts nothing, not even
// without a display.
TEST(CommandLineWithoutDesktop, AWrongOptionGivesTheUsageLineAndHelpGoesToStandardOutput) {
  ChildOptions options;
  options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
  const Outcome wrong = runProgram({"--toggel"}, options);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.errors,
            "pendulumware: unexpected argument \"--toggel\"; usage: pendulumware [--toggle | "
            "--preferences | --quit | --help]\n");
  const Outcome help = runProgram({"--help"}, options);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.errors, "");
}

}  // namespace
