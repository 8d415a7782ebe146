// The whole program on a private headless sway: started as a user would start it in a sway
// session, driven with wtype keys and through its tray menu, watched through sway's IPC events.
// Every wait is on an event: sway's, the tray's registration, a reply from the program's event
// loop, or a change in its settings folder.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileSystemWatcher>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sway/tree_views.h"
#include "tests/support/event_loop_wait.h"
#include "tests/support/tray_host.h"
#include "tests/sway/sway_session.h"

namespace {

using swaytest::TestWindow;

// What the program's bindings run: a nop naming the program, the copy and the registration.
const std::string kProgramBinding = "nop pendulumware-";
const std::string kPreferencesRow = "Preferences...";
const std::string kQuitRow = "Quit Pendulumware";
const std::vector<std::string> kControlW = {"-M", "ctrl", "w", "-m", "ctrl"};
const std::vector<std::string> kControlShiftK = {"-M", "ctrl",  "-M", "shift", "k",
                                                 "-m", "shift", "-m", "ctrl"};

std::string programPath() {
  if (const char* path = std::getenv("PENDULUM_PROGRAM"); path && *path)
    return path;
  return PENDULUM_PROGRAM_BUILT;
}

class ProgramOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.error().empty()) << session.error();
    // The program's windows see every press typed into them, the first included.
    ASSERT_TRUE(session.holdKeyboard());
    const std::string trayFailed = tray.start(session.busAddress());
    ASSERT_TRUE(trayFailed.empty()) << trayFailed;
  }

  // Starts the program and waits until its launch is over: its tray item has registered, and
  // its event loop, which runs once the launch is done, has answered a call.
  void startProgram() {
    e2e::ChildOptions options = session.clientOptions();
    options.environment["SWAYSOCK"] = session.socketPath();
    options.captureOutput = true;
    ASSERT_TRUE(program.start(session.asSessionUser({programPath()}), options)) << programPath();
    ASSERT_TRUE(tray.waitForItem()) << "no tray item; the program says: " << errorsAfterStop();
    ASSERT_TRUE(programCaughtUp());
  }

  // A reply from the program's event loop: everything it had before is handled.
  bool programCaughtUp() { return tray.menuRows().has_value(); }

  std::string errorsAfterStop() {
    program.stop();
    return program.readAllErrors();
  }

  TestWindow open(const std::string& appId) {
    std::optional<TestWindow> window = session.openFoot(appId);
    EXPECT_TRUE(window) << "no window for " << appId;
    return window.value_or(TestWindow{});
  }

  bool type(const std::vector<std::string>& keys) { return session.type(keys); }

  // Presses the shortcut and waits for the program to bring `expected` to the front.
  bool switchesTo(const std::vector<std::string>& keys, const TestWindow& expected) {
    return type(keys) && session.waitForBindingRun(kProgramBinding) &&
           session.waitForWindowEvent("focus", expected.conId);
  }

  // Whether Control+W reaches applications: no binding runs for it, the program's least of all.
  bool controlWIsUnbound() {
    if (!type(kControlW))
      return false;
    const std::optional<std::vector<std::string>> ran = session.bindingsRunBeforeBarrier();
    return ran && ran->empty();
  }

  // The program's own windows in sway's tree: its alerts, its preferences window.
  size_t programWindows() {
    const std::optional<QJsonObject> tree = session.tree();
    size_t count = 0;
    for (const sway::View& view : sway::viewsInFocusOrder(tree.value_or(QJsonObject())))
      count += view.pid == program.pid() ? 1 : 0;
    return count;
  }

  swaytest::SwaySession session;
  test_support::TrayHost tray;
  e2e::ChildProcess program;
};

TEST_F(ProgramOnSway, TheShortcutTogglesBetweenTheTwoLatestWindows) {
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(switchesTo(kControlW, i % 2 == 0 ? a : b)) << "press " << i + 1;
  EXPECT_EQ(programWindows(), 0u);
}

TEST_F(ProgramOnSway, ThreeApplicationsTheShortcutGoesBackToTheOneBefore) {
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  const TestWindow c = open("window-c");
  ASSERT_TRUE(switchesTo(kControlW, b));
  ASSERT_TRUE(switchesTo(kControlW, c));
  ASSERT_TRUE(session.focus(a.conId));
  ASSERT_TRUE(switchesTo(kControlW, c));
  ASSERT_TRUE(switchesTo(kControlW, a));
}

TEST_F(ProgramOnSway, APressAfterThePreviousWindowClosedDoesNothing) {
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  const TestWindow c = open("window-c");
  ASSERT_TRUE(session.focus(b.conId));
  ASSERT_TRUE(session.focus(c.conId));
  // Now B is the previous window, and it goes.
  ASSERT_EQ(session.command("[con_id=" + std::to_string(b.conId) + "] kill"), "");
  ASSERT_TRUE(session.waitForWindowEvent("close", b.conId));
  ASSERT_TRUE(type(kControlW));
  // sway hands the program the press before the next activation, on the same stream of events.
  ASSERT_TRUE(session.waitForBindingRun(kProgramBinding));
  ASSERT_TRUE(session.focus(a.conId));
  // The press changed nothing: the next one goes back from A to C.
  ASSERT_TRUE(switchesTo(kControlW, c));
  EXPECT_EQ(programWindows(), 0u);
}

TEST_F(ProgramOnSway, TheRecordedShortcutIsTheHotKeyAtOnce) {
  // The settings folder exists, so its changes can be watched.
  const std::string folder = session.home() + "/.config/pendulumware";
  ASSERT_EQ(e2e::runCommand(session.asSessionUser({"mkdir", "-p", folder})), 0);
  QFileSystemWatcher settings({QString::fromStdString(folder)});
  startProgram();

  ASSERT_TRUE(tray.choose(kPreferencesRow));
  const std::optional<TestWindow> prefs = session.waitForWindowOf("new", program.pid());
  ASSERT_TRUE(prefs);
  ASSERT_TRUE(session.waitForWindowEvent("focus", prefs->conId));
  // Space starts the recorder, which has the keyboard; the next press is the shortcut.
  ASSERT_TRUE(type({"-k", "space"}));
  ASSERT_TRUE(type(kControlShiftK));
  // Stored (K is key code 40; Control and Shift 0x1200), and bound in the same turn of the
  // program's loop, before it answers again.
  QFile stored(QString::fromStdString(folder + "/pendulumware.ini"));
  const auto recorded = [&] {
    if (!stored.open(QIODevice::ReadOnly))
      return false;
    const QByteArray text = stored.readAll();
    stored.close();
    return text.contains("hotKeyCode=40") && text.contains("hotKeyModifiers=4608");
  };
  ASSERT_TRUE(test_support::waitUntil(recorded))
      << (stored.open(QIODevice::ReadOnly) ? stored.readAll().toStdString() : "(no settings)")
      << "\nthe program says: " << errorsAfterStop();
  ASSERT_TRUE(programCaughtUp());

  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  ASSERT_TRUE(type(kControlShiftK));
  const std::optional<std::string> binding = session.waitForBindingRun(kProgramBinding);
  ASSERT_TRUE(binding);
  ASSERT_TRUE(session.waitForWindowEvent("focus", a.conId));
  // Control+W is no longer bound: it goes to the terminal, and the next press of the new
  // shortcut is the only binding sway runs on the way back to B.
  ASSERT_TRUE(type(kControlW));
  ASSERT_TRUE(type(kControlShiftK));
  ASSERT_TRUE(session.waitForWindowEvent("focus", b.conId));
  EXPECT_EQ(session.bindingsRunSinceLastWait(), std::vector<std::string>{*binding});
}

// sway takes the hot key before any window sees it; while the recorder records, the press is the
// recording's, and no window changes.
TEST_F(ProgramOnSway, TheHotKeyPressedWhileRecordingIsRecordedAndSwitchesNothing) {
  const std::string folder = session.home() + "/.config/pendulumware";
  ASSERT_EQ(e2e::runCommand(session.asSessionUser({"mkdir", "-p", folder})), 0);
  QFileSystemWatcher settings({QString::fromStdString(folder)});
  startProgram();
  open("window-a");
  open("window-b");
  ASSERT_TRUE(tray.choose(kPreferencesRow));
  const std::optional<TestWindow> prefs = session.waitForWindowOf("new", program.pid());
  ASSERT_TRUE(prefs);
  ASSERT_TRUE(session.waitForWindowEvent("focus", prefs->conId));
  ASSERT_TRUE(type({"-k", "space"}));
  ASSERT_TRUE(type(kControlW));
  ASSERT_TRUE(session.waitForBindingRun(kProgramBinding));
  // Stored as recorded (W is key code 13, Control 0x1000), the same shortcut as before.
  QFile stored(QString::fromStdString(folder + "/pendulumware.ini"));
  const auto recorded = [&] {
    if (!stored.open(QIODevice::ReadOnly))
      return false;
    const QByteArray text = stored.readAll();
    stored.close();
    return text.contains("hotKeyCode=13") && text.contains("hotKeyModifiers=4096");
  };
  ASSERT_TRUE(test_support::waitUntil(recorded));
  ASSERT_TRUE(programCaughtUp());
  const std::optional<QJsonObject> tree = session.tree();
  ASSERT_TRUE(tree);
  const std::vector<sway::View> views = sway::viewsInFocusOrder(*tree);
  ASSERT_FALSE(views.empty());
  EXPECT_TRUE(views.front().focused);
  EXPECT_EQ(views.front().window, prefs->conId);
}

// sway reports the program's alerts like any window; the program knows them and passes over
// them, so the window in front before the alert is still the one the shortcut leaves.
TEST_F(ProgramOnSway, TheProgramsAlertsAreNoActivation) {
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  // This build has no update source: the check ends in an alert that says so.
  ASSERT_TRUE(tray.choose("Check for Updates..."));
  const std::optional<TestWindow> alert = session.waitForWindowOf("new", program.pid());
  ASSERT_TRUE(alert);
  ASSERT_TRUE(session.waitForWindowEvent("focus", alert->conId));
  ASSERT_TRUE(type({"-k", "Return"}));
  ASSERT_TRUE(session.waitForWindowEvent("close", alert->conId));
  ASSERT_TRUE(session.waitForWindowEvent("focus", b.conId));
  ASSERT_TRUE(switchesTo(kControlW, a));
}

TEST_F(ProgramOnSway, TheTrayMenuOpensThePreferencesAndQuits) {
  startProgram();
  const std::optional<std::vector<test_support::TrayHost::Row>> rows = tray.menuRows();
  ASSERT_TRUE(rows);
  std::vector<std::string> labels;
  for (const test_support::TrayHost::Row& row : *rows)
    labels.push_back(row.label);
  EXPECT_NE(std::find(labels.begin(), labels.end(), kPreferencesRow), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), kQuitRow), labels.end());

  ASSERT_TRUE(tray.choose(kPreferencesRow));
  const std::optional<TestWindow> prefs = session.waitForWindowOf("new", program.pid());
  ASSERT_TRUE(prefs);
  ASSERT_TRUE(tray.choose(kQuitRow));
  EXPECT_EQ(program.waitForExit(std::chrono::seconds(20)), 0) << program.readAllErrors();
  // sway would keep the binding after the program: it has unbound it on its way out.
  EXPECT_TRUE(controlWIsUnbound());
}

TEST_F(ProgramOnSway, ATerminationSignalEndsTheProgramAndUnbindsItsShortcut) {
  startProgram();
  const TestWindow a = open("window-a");
  open("window-b");
  ASSERT_TRUE(switchesTo(kControlW, a));
  ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
  EXPECT_EQ(program.waitForExit(std::chrono::seconds(20)), 0) << program.readAllErrors();
  EXPECT_TRUE(controlWIsUnbound());
}

// On Wayland the program's name on the session bus keeps a second copy away (its bindings would
// take the first one's place), and the command line reaches the copy that runs.
TEST_F(ProgramOnSway, ASecondCopyLeavesAndTheCommandLineReachesTheFirst) {
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");

  e2e::ChildOptions options = session.clientOptions();
  options.environment["SWAYSOCK"] = session.socketPath();
  options.captureOutput = true;
  e2e::ChildProcess second;
  ASSERT_TRUE(second.start(session.asSessionUser({programPath()}), options));
  EXPECT_EQ(second.waitForExit(std::chrono::seconds(20)), 0);
  EXPECT_NE(second.readAllErrors().find("Pendulumware is already running in this session."),
            std::string::npos);

  e2e::ChildProcess toggle;
  ASSERT_TRUE(toggle.start(session.asSessionUser({programPath(), "--toggle"}), options));
  EXPECT_EQ(toggle.waitForExit(std::chrono::seconds(20)), 0) << toggle.readAllErrors();
  EXPECT_TRUE(session.waitForWindowEvent("focus", a.conId));
  // The shortcut is still the first copy's.
  EXPECT_TRUE(switchesTo(kControlW, b));
}

// Without a tray host on the bus the program says so, and where the preferences are then.
TEST(ProgramOnSwayWithoutTray, SaysThatThereIsNoTrayAndHowToReachThePreferences) {
  swaytest::SwaySession session;
  ASSERT_TRUE(session.error().empty()) << session.error();
  e2e::ChildOptions options = session.clientOptions();
  options.environment["SWAYSOCK"] = session.socketPath();
  options.captureOutput = true;
  e2e::ChildProcess program;
  // Its standard error on the standard output, which the test reads line by line.
  ASSERT_TRUE(program.start(session.asSessionUser({"sh", "-c", "exec \"$0\" 2>&1", programPath()}),
                            options));
  std::vector<std::string> lines;
  while (const std::optional<std::string> line = program.readLine(std::chrono::seconds(20))) {
    lines.push_back(*line);
    if (line->find("--preferences") != std::string::npos)
      break;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "pendulumware: no system tray (StatusNotifierItem host) is running; open the "
            "preferences with `pendulumware --preferences`")
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(program.running());
}

}  // namespace
