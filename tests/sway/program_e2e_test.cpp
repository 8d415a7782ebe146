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
    int signalled = 0;
    if (!program.running()) {
      const std::optional<int> status = program.waitForExit(std::chrono::seconds(1), &signalled);
      return "(ended with status " + std::to_string(status.value_or(-1)) + ", signal " +
             std::to_string(signalled) + ") " + program.readAllErrors();
    }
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

// As many as the reports of the crash took to show it several times over: about ten seconds.
constexpr int kInstantCloseCycles = 1000;

// sway closes every window of the program the moment it appears, within a millisecond. Qt 6.4's
// Wayland platform can abort when a window goes just as the compositor answers its last frame
// (compositor_close_guard.h), and when the program asks to activate a window right after another
// lost its native window; the program runs no nested event loop, puts the compositor's closes
// off until no frame is in flight, and goes on answering.
TEST_F(ProgramOnSway, UpdateWindowsClosedAsTheyAppearNeverBringTheProgramDown) {
  startProgram();
  ASSERT_EQ(session.command("for_window [app_id=\"pendulumware\"] kill"), "");
  for (int cycle = 1; cycle <= kInstantCloseCycles; ++cycle) {
    // This build has no update source: the check answers at once, in a window.
    ASSERT_TRUE(tray.choose("Check for Updates..."))
        << "cycle " << cycle << "; the program says: " << errorsAfterStop();
    const std::optional<TestWindow> answer = session.waitForWindowOf("new", program.pid());
    ASSERT_TRUE(answer) << "cycle " << cycle << "; sway answers: " << session.tree().has_value()
                        << "; the program says: " << errorsAfterStop();
    ASSERT_TRUE(session.waitForWindowEvent("close", answer->conId)) << "cycle " << cycle;
  }
  ASSERT_TRUE(programCaughtUp()) << "the program says: " << errorsAfterStop();
  EXPECT_EQ(programWindows(), 0u);
  ASSERT_TRUE(tray.choose(kQuitRow));
  EXPECT_EQ(program.waitForExit(std::chrono::seconds(20)), 0) << program.readAllErrors();
  const std::string said = program.readAllErrors();
  EXPECT_EQ(said.find("Assertion"), std::string::npos) << said;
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

// The program's standard error on its standard output, which the test reads line by line.
bool startSaying(e2e::ChildProcess& program, swaytest::SwaySession& session) {
  e2e::ChildOptions options = session.clientOptions();
  options.environment["SWAYSOCK"] = session.socketPath();
  options.captureOutput = true;
  return program.start(session.asSessionUser({"sh", "-c", "exec \"$0\" 2>&1", programPath()}),
                       options);
}

// What the program says up to the line about the missing tray.
std::vector<std::string> linesUntilTheTrayLine(e2e::ChildProcess& program) {
  std::vector<std::string> lines;
  while (const std::optional<std::string> line = program.readLine(std::chrono::seconds(20))) {
    lines.push_back(*line);
    if (line->find("--preferences") != std::string::npos)
      break;
  }
  return lines;
}

// Without a tray host on the bus the program says so, and where the preferences are meanwhile.
TEST(ProgramOnSwayWithoutTray, SaysThatThereIsNoTrayAndHowToReachThePreferences) {
  swaytest::SwaySession session;
  ASSERT_TRUE(session.error().empty()) << session.error();
  e2e::ChildProcess program;
  ASSERT_TRUE(startSaying(program, session));
  const std::vector<std::string> lines = linesUntilTheTrayLine(program);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "pendulumware: no system tray (StatusNotifierItem host) is running yet; the icon "
            "appears when one starts, and until then `pendulumware --preferences` opens the "
            "preferences")
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(program.running());
}

// A bar started after the program (waybar next to the program in a sway config) gets its item,
// with the whole menu; and so does one that starts again.
TEST(ProgramOnSwayWithoutTray, ATrayHostThatStartsLaterGetsTheIcon) {
  swaytest::SwaySession session;
  ASSERT_TRUE(session.error().empty()) << session.error();
  e2e::ChildProcess program;
  ASSERT_TRUE(startSaying(program, session));
  // Its first look at the bus found no host.
  ASSERT_FALSE(linesUntilTheTrayLine(program).empty());
  for (const char* host : {"a host started after the program", "the host started again"}) {
    SCOPED_TRACE(host);
    test_support::TrayHost tray;
    const std::string trayFailed = tray.start(session.busAddress());
    ASSERT_TRUE(trayFailed.empty()) << trayFailed;
    ASSERT_TRUE(tray.waitForItem()) << "no tray item; the program runs: " << program.running();
    const std::optional<std::vector<test_support::TrayHost::Row>> rows = tray.menuRows();
    ASSERT_TRUE(rows);
    EXPECT_TRUE(std::any_of(rows->begin(), rows->end(),
                            [](const auto& row) { return row.label == kPreferencesRow; }));
    tray.leave();
  }
}

}  // namespace
