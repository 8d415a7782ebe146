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

// What the program's bindings run: a nop naming the program, the copy and the registration, after
// the focus of the window the next switch goes to when the binding switches by itself.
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
  // `configuration` goes into sway's configuration, as a user's own lines would.
  explicit ProgramOnSway(std::string configuration = {}) : session(std::move(configuration)) {}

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
    // This copy's item: one that was killed before may have registered one too.
    const auto registered = [this] {
      const std::vector<unsigned> pids = tray.registeredPids();
      return std::find(pids.begin(), pids.end(), static_cast<unsigned>(program.pid())) !=
             pids.end();
    };
    ASSERT_TRUE(test_support::waitUntil(registered))
        << "no tray item; the program says: " << errorsAfterStop();
    ASSERT_TRUE(programCaughtUp());
  }

  // Starts another copy once the one before has ended.
  void startAgain() {
    program = e2e::ChildProcess();
    startProgram();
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
  // A window of the one foot server: all of them belong to one process.
  TestWindow openOfServer(const std::string& appId) {
    std::optional<TestWindow> window = session.openServerWindow(appId);
    EXPECT_TRUE(window) << "no server window for " << appId;
    return window.value_or(TestWindow{});
  }

  // Writes the settings file the program reads at its start, as the session's user.
  void storeSettings(const std::string& lines) {
    const std::string folder = session.home() + "/.config/pendulumware";
    ASSERT_EQ(e2e::runCommand(session.asSessionUser(
                  {"sh", "-c",
                   "mkdir -p \"$0\" && printf '[General]\\n%s' \"$1\" > \"$0/pendulumware.ini\"",
                   folder, lines})),
              0);
  }

  bool type(const std::vector<std::string>& keys) { return session.type(keys); }

  // Presses the shortcut and waits for the program to bring `expected` to the front.
  bool switchesTo(const std::vector<std::string>& keys, const TestWindow& expected) {
    return type(keys) && session.waitForBindingRun(kProgramBinding) &&
           session.waitForWindowEvent("focus", expected.conId);
  }

  // Waits for the program to say that its binding now focuses `window` by itself (kNoWindow: that
  // it goes through the program). It says so on sway's stream of events after each change.
  bool boundTo(platform::WindowNumber window) {
    return session.waitForTick("-" + std::to_string(window));
  }

  // The bindings that pressing these keys runs.
  std::optional<std::vector<std::string>> bindingsRunBy(const std::vector<std::string>& keys) {
    if (!type(keys))
      return std::nullopt;
    return session.bindingsRunBeforeBarrier();
  }

  // Whether Control+W reaches applications: no binding runs for it, the program's least of all.
  bool controlWIsUnbound() {
    const std::optional<std::vector<std::string>> ran = bindingsRunBy(kControlW);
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

// Between windows, two windows of one process are two windows to toggle between.
TEST_F(ProgramOnSway, BetweenWindowsTheShortcutTogglesBetweenTwoWindowsOfOneProcess) {
  storeSettings("switchWindows=1\n");
  startProgram();
  const TestWindow w1 = openOfServer("window-1");
  const TestWindow w2 = openOfServer("window-2");
  ASSERT_EQ(w1.pid, w2.pid);
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(switchesTo(kControlW, i % 2 == 0 ? w1 : w2)) << "press " << i + 1;
}

TEST_F(ProgramOnSway, BetweenWindowsTheShortcutGoesBackToTheWindowBeforeNotTheApplication) {
  storeSettings("switchWindows=1\n");
  startProgram();
  open("window-a");
  const TestWindow w1 = openOfServer("window-1");
  const TestWindow w2 = openOfServer("window-2");
  ASSERT_TRUE(switchesTo(kControlW, w1));
  ASSERT_TRUE(switchesTo(kControlW, w2));
}

// Between applications, as ever: another window of the same process is no activation, and the
// application comes back with the window it last had in front.
TEST_F(ProgramOnSway, BetweenApplicationsAnotherWindowOfTheSameProcessIsNoActivation) {
  startProgram();
  const TestWindow a = open("window-a");
  openOfServer("window-1");
  const TestWindow w2 = openOfServer("window-2");
  ASSERT_TRUE(switchesTo(kControlW, a));
  ASSERT_TRUE(switchesTo(kControlW, w2));
}

TEST_F(ProgramOnSway, APressAfterThePreviousWindowClosedDoesNothing) {
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  const TestWindow c = open("window-c");
  ASSERT_TRUE(session.focus(b.conId));
  ASSERT_TRUE(session.focus(c.conId));
  ASSERT_TRUE(boundTo(b.conId));
  // Now B is the previous window, and it goes.
  ASSERT_EQ(session.command("[con_id=" + std::to_string(b.conId) + "] kill"), "");
  ASSERT_TRUE(session.waitForWindowEvent("close", b.conId));
  // The binding, which focused B by itself, goes through the program once B's application has no
  // window left: the program says so on sway's stream with a tick ("...-<window>", 0 for none).
  ASSERT_TRUE(boundTo(platform::kNoWindow));
  ASSERT_TRUE(type(kControlW));
  // sway hands the program the press before the next activation, on the same stream of events.
  ASSERT_TRUE(session.waitForBindingRun(kProgramBinding));
  ASSERT_TRUE(session.focus(a.conId));
  // The press changed nothing: the next one goes back from A to C.
  ASSERT_TRUE(switchesTo(kControlW, c));
  EXPECT_EQ(programWindows(), 0u);
}

// The binding focuses the window the next switch goes to by itself, and the program points it
// elsewhere after each activation. A press that sway runs before the program has done so focuses
// the window the program meant before: the program gives the focus back and switches as it
// would have. The program is stopped to make that happen every time.
TEST_F(ProgramOnSway, APressRightAfterAnActivationGoesWhereTheProgramMeansThen) {
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  const TestWindow c = open("window-c");
  ASSERT_TRUE(boundTo(b.conId));
  ASSERT_EQ(kill(program.pid(), SIGSTOP), 0);
  ASSERT_TRUE(session.focus(a.conId));
  ASSERT_TRUE(type(kControlW));
  ASSERT_TRUE(session.waitForBindingRun(kProgramBinding));
  ASSERT_TRUE(session.waitForWindowEvent("focus", b.conId)) << "sway ran the binding it had";
  ASSERT_EQ(kill(program.pid(), SIGCONT), 0);
  // Back from A to the window before it, C; then, once the binding points on, from C to A.
  ASSERT_TRUE(session.waitForWindowEvent("focus", c.conId));
  ASSERT_TRUE(boundTo(a.conId));
  ASSERT_TRUE(switchesTo(kControlW, a));
  ASSERT_TRUE(switchesTo(kControlW, c));
}

// Two presses before the program has pointed the binding elsewhere: the second focuses the
// window the first did, which has the focus already, and the program carries it out.
TEST_F(ProgramOnSway, TwoPressesFasterThanTheBindingFollowsSwitchTwice) {
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  ASSERT_TRUE(boundTo(a.conId));
  ASSERT_EQ(kill(program.pid(), SIGSTOP), 0);
  ASSERT_TRUE(type(kControlW));
  ASSERT_TRUE(type(kControlW));
  ASSERT_TRUE(session.waitForBindingRun(kProgramBinding));
  ASSERT_TRUE(session.waitForBindingRun(kProgramBinding));
  ASSERT_TRUE(session.waitForWindowEvent("focus", a.conId));
  ASSERT_EQ(kill(program.pid(), SIGCONT), 0);
  ASSERT_TRUE(session.waitForWindowEvent("focus", b.conId));
  ASSERT_TRUE(boundTo(a.conId));
  ASSERT_TRUE(switchesTo(kControlW, a));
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
  const std::optional<std::vector<std::string>> ran = bindingsRunBy(kControlShiftK);
  ASSERT_TRUE(ran);
  ASSERT_EQ(ran->size(), 1u);
  EXPECT_NE(ran->front().find(kProgramBinding), std::string::npos) << ran->front();
  ASSERT_TRUE(session.waitForWindowEvent("focus", b.conId));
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

// sway keeps a binding until it is unbound: a copy that was killed leaves its shortcut bound,
// where it reaches no application. The next copy unbinds it before binding its own.
struct KilledCopy {
  const char* name;
  const char* settings;  // the killed copy's shortcut
  std::vector<std::string> keys;
  friend void PrintTo(const KilledCopy& row, std::ostream* out) { *out << row.name; }
};

class ProgramOnSwayAfterAKill : public ProgramOnSway,
                                public ::testing::WithParamInterface<KilledCopy> {};

TEST_P(ProgramOnSwayAfterAKill, TheNextCopySwitchesOncePerPressAndLeavesOtherKeysAsTheyWere) {
  using Commands = std::vector<std::string>;
  ASSERT_EQ(session.command("bindsym ctrl+t nop users-own"), "");
  const std::vector<std::string> kControlT = {"-M", "ctrl", "t", "-m", "ctrl"};
  storeSettings(GetParam().settings);
  startProgram();
  const TestWindow a = open("window-a");
  const TestWindow b = open("window-b");
  ASSERT_TRUE(switchesTo(GetParam().keys, a));
  ASSERT_TRUE(boundTo(b.conId));
  ASSERT_EQ(kill(program.pid(), SIGKILL), 0);
  int signal = 0;
  ASSERT_FALSE(program.waitForExit(std::chrono::seconds(20), &signal));
  ASSERT_EQ(signal, SIGKILL);
  // The killed copy's binding is still there, and still switches to the window it last meant.
  const std::optional<Commands> stale = bindingsRunBy(GetParam().keys);
  ASSERT_TRUE(stale && stale->size() == 1);
  ASSERT_TRUE(session.waitForWindowEvent("focus", b.conId));

  storeSettings("");
  startAgain();
  ASSERT_TRUE(session.focus(a.conId));
  ASSERT_TRUE(session.focus(b.conId));
  for (const TestWindow& next : {a, b, a}) {
    ASSERT_TRUE(switchesTo(kControlW, next));
    EXPECT_TRUE(session.bindingsRunSinceLastWait().empty()) << "one binding a press";
  }
  if (GetParam().keys != kControlW) {
    EXPECT_EQ(bindingsRunBy(GetParam().keys), Commands{});
  }
  EXPECT_EQ(bindingsRunBy(kControlT), Commands{"nop users-own"});
  ASSERT_TRUE(tray.choose(kQuitRow));
  EXPECT_EQ(program.waitForExit(std::chrono::seconds(20)), 0) << program.readAllErrors();
  EXPECT_TRUE(controlWIsUnbound());
  EXPECT_EQ(bindingsRunBy(GetParam().keys), Commands{});
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, ProgramOnSwayAfterAKill,
                         ::testing::Values(KilledCopy{"AnotherShortcut",
                                                      "hotKeyCode=40\nhotKeyModifiers=4608\n",
                                                      kControlShiftK},
                                           KilledCopy{"TheSameShortcut", "", kControlW}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user's own binding of the shortcut in sway's configuration: sway would let the program's
// binding replace it silently, and unbinding that would leave the key bound to nothing.
class ProgramOnSwayWithUsersBinding : public ProgramOnSway {
 protected:
  ProgramOnSwayWithUsersBinding() : ProgramOnSway(kUsersBinding) {}
  static constexpr char kUsersBinding[] = "bindsym ctrl+w nop mine\n";
};

TEST_F(ProgramOnSwayWithUsersBinding, IsLeftAloneAndTheProgramTakesTheKeyOnceItIsFree) {
  using Commands = std::vector<std::string>;
  startProgram();
  // The launch says that the shortcut is taken, in an alert.
  const std::optional<TestWindow> alert = session.waitForWindowOf("new", program.pid());
  ASSERT_TRUE(alert);
  ASSERT_TRUE(session.waitForWindowEvent("focus", alert->conId));
  ASSERT_TRUE(type({"-k", "Return"}));
  ASSERT_TRUE(session.waitForWindowEvent("close", alert->conId));
  EXPECT_EQ(bindingsRunBy(kControlW), Commands{"nop mine"});

  // The configuration lets it go: the program takes it.
  const TestWindow a = open("window-a");
  open("window-b");
  // The program says on sway's stream of events when it has handled a reload.
  ASSERT_TRUE(session.reloadWith(""));
  ASSERT_TRUE(session.waitForTick("-reloaded"));
  ASSERT_TRUE(switchesTo(kControlW, a));
  // And binds it again: the program lets it go, and never unbinds it.
  ASSERT_TRUE(session.reloadWith(kUsersBinding));
  ASSERT_TRUE(session.waitForTick("-reloaded"));
  EXPECT_EQ(bindingsRunBy(kControlW), Commands{"nop mine"});
  ASSERT_TRUE(tray.choose(kQuitRow));
  EXPECT_EQ(program.waitForExit(std::chrono::seconds(20)), 0);
  EXPECT_EQ(bindingsRunBy(kControlW), Commands{"nop mine"});
  const std::string errors = program.readAllErrors();
  EXPECT_NE(errors.find("the shortcut Ctrl+W could not be registered (sway's configuration binds "
                        "it (ctrl+w nop mine))"),
            std::string::npos)
      << errors;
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
