// The whole program on a real headless GNOME Shell: it chooses the GNOME desktop from the
// session, switches between two applications' windows on its shortcut, and, when the Shell does
// not run its extension, says so at launch.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <algorithm>
#include <cstdlib>

#include "platform/gnome/extension_names.h"
#include "platform/virtual_key_codes.h"

#include "tests/gnome/bus_forwarder.h"
#include "tests/gnome/bus_name_holder.h"
#include "tests/gnome/headless_shell.h"
#include "tests/gnome/program_window_system.h"
#include "tests/gnome/remote_keyboard.h"
#include "tests/support/tray_host.h"

namespace {

using gnome_test::ExtensionSetup;
using gnome_test::HeadlessShell;
using gnome_test::RemoteKeyboard;
namespace key = gnome_test::key;

// The program as built here, or as installed when PENDULUM_PROGRAM names it.
std::string programPath() {
  const char* installed = std::getenv("PENDULUM_PROGRAM");
  return installed && *installed ? installed : PENDULUM_PROGRAM_BUILT;
}

// Control+W, the shortcut until the user records another, in the Shell's syntax.
const std::string kDefaultAccelerator = "<Control>0x19";

class GnomeProgram : public ::testing::Test {
 protected:
  explicit GnomeProgram(ExtensionSetup setup = ExtensionSetup::Enabled) : shell(setup) {}

  void SetUp() override { ASSERT_EQ(shell.failure(), ""); }

  // The program is up once it holds its shortcut: the last step of its launch.
  bool startProgramAndWaitForItsShortcut(const std::string& sessionBus = {}) {
    program = shell.startProgram(programPath(), sessionBus);
    return program != 0 && shell.probe().waitUntil([&] {
      return !shell.programRunning() || shortcutGrabs() > 0;
    }) && shell.programRunning();
  }

  // How often the Shell gave the program's shortcut so far.
  long shortcutGrabs() {
    const auto& grabbed = shell.probe().grabbedAccelerators();
    return std::count(grabbed.begin(), grabbed.end(), kDefaultAccelerator);
  }

  // `focused`: the window must have the keyboard too.
  bool programShowsWindowTitled(const std::string& title, bool focused = false) {
    for (const gnome_test::ShellProbe::Window& window : shell.probe().windowTitles()) {
      if (window.pid == program && window.title == title && (window.focused || !focused))
        return true;
    }
    return false;
  }

  int focused() {
    const auto& pids = shell.probe().focusedPids();
    return pids.empty() ? 0 : pids.back();
  }

  bool focusBecomes(pid_t pid) {
    return shell.probe().waitUntil([&] { return focused() == pid; });
  }

  bool focusBecomesTitled(const std::string& title) {
    return shell.probe().waitUntil([&] { return shell.probe().focusedTitle() == title; });
  }

  bool pressControlW(RemoteKeyboard& keyboard) {
    return keyboard.type({key::kLeftControl, key::kW});
  }

  HeadlessShell shell;
  pid_t program = 0;
};

TEST_F(GnomeProgram, TheShortcutTogglesBetweenTheTwoLatestApplications) {
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  // With the extension answering there is nothing to tell at launch.
  EXPECT_FALSE(programShowsWindowTitled("Pendulumware"));
  const pid_t first = shell.openWindow("first");
  const pid_t second = shell.openWindow("second");
  ASSERT_NE(first, 0) << shell.shellLog();
  ASSERT_NE(second, 0) << shell.shellLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());

  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(focusBecomes(first)) << shell.programLog();
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(focusBecomes(second)) << shell.programLog();
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(focusBecomes(first)) << shell.programLog();
  EXPECT_TRUE(shell.programRunning());
}

// Between windows, the shortcut goes back to the window used before, also one of the same
// process, wherever it is; A, W1, W2 goes back to W1.
TEST_F(GnomeProgram, InWindowModeTheShortcutTogglesBetweenTwoWindowsOfOneProcess) {
  ASSERT_TRUE(shell.writeProgramSettings("[General]\nswitchWindows=1\n"));
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  ASSERT_NE(shell.openWindow("A"), 0) << shell.shellLog();
  const pid_t both = shell.openWindows({"W1", "W2"});
  ASSERT_NE(both, 0) << shell.shellLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());

  for (int press = 0; press < 10; ++press) {
    ASSERT_TRUE(pressControlW(keyboard));
    ASSERT_TRUE(focusBecomesTitled(press % 2 == 0 ? "W1" : "W2")) << "press " << press << "\n"
                                                                  << shell.programLog();
  }
  // W2 in front, W1 before it: minimised, W1 comes back.
  ASSERT_TRUE(shell.probe().minimizeWindowTitled("W1"));
  ASSERT_TRUE(pressControlW(keyboard));
  EXPECT_TRUE(focusBecomesTitled("W1")) << shell.programLog();
  for (const gnome_test::ShellProbe::Window& window : shell.probe().windowTitles())
    EXPECT_FALSE(window.minimized) << window.title;
  EXPECT_EQ(focused(), both);
}

// The program's own alert is no window to go back to, in front or not.
TEST_F(GnomeProgram, InWindowModeTheProgramsAlertIsNoWindowToGoBackTo) {
  ASSERT_TRUE(shell.writeProgramSettings("[General]\nswitchWindows=1\n"));
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  ASSERT_NE(shell.openWindow("W1"), 0) << shell.shellLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  // Nothing to go back to yet: the press says so in an alert, which takes the focus.
  ASSERT_TRUE(pressControlW(keyboard));
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    return programShowsWindowTitled("Pendulumware", true);
  })) << shell.programLog();
  ASSERT_NE(shell.openWindow("W2"), 0) << shell.shellLog();
  ASSERT_TRUE(shell.probe().activateWindowTitled("Pendulumware"));
  ASSERT_TRUE(focusBecomes(program));

  ASSERT_TRUE(pressControlW(keyboard));
  EXPECT_TRUE(focusBecomesTitled("W1")) << shell.programLog();
}

// Between applications, as ever: A, W1, W2 goes back to A, and from there to the other
// application's front window, W2.
TEST_F(GnomeProgram, InApplicationModeAnotherWindowOfTheSameProcessIsNoSwitch) {
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  ASSERT_NE(shell.openWindow("A"), 0) << shell.shellLog();
  ASSERT_NE(shell.openWindows({"W1", "W2"}), 0) << shell.shellLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());

  ASSERT_TRUE(pressControlW(keyboard));
  EXPECT_TRUE(focusBecomesTitled("A")) << shell.programLog();
  ASSERT_TRUE(pressControlW(keyboard));
  EXPECT_TRUE(focusBecomesTitled("W2")) << shell.programLog();
  ASSERT_TRUE(pressControlW(keyboard));
  EXPECT_TRUE(focusBecomesTitled("A")) << shell.programLog();
}

// The command line reaches the running copy over its name on the bus, and that name keeps a
// second copy from running beside it.
TEST_F(GnomeProgram, TheCommandLineTogglesAndASecondCopyLeaves) {
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  const pid_t first = shell.openWindow("first");
  const pid_t second = shell.openWindow("second");
  ASSERT_NE(first, 0) << shell.shellLog();
  ASSERT_NE(second, 0) << shell.shellLog();

  EXPECT_EQ(shell.runInSession({programPath(), "--toggle"}), 0);
  EXPECT_TRUE(focusBecomes(first)) << shell.programLog();
  EXPECT_EQ(shell.runInSession({programPath()}), 0);
  EXPECT_EQ(shell.runInSession({programPath(), "--toggle"}), 0);
  EXPECT_TRUE(focusBecomes(second)) << shell.programLog();
  EXPECT_TRUE(shell.programRunning());
}

// The program's connection to the bus is dropped while the bus and the Shell go on. The command
// line's channel connects again and claims the name on a connection of its own, and the Shell's
// end moves there with it, so that the extension, which serves only the name's owner, serves the
// program again: it takes its shortcut again, and both the shortcut and the command line switch.
TEST_F(GnomeProgram, AfterALostBusConnectionTheShortcutAndTheCommandLineWorkAgain) {
  gnome_test::BusForwarder forwarder(shell.busAddress());
  ASSERT_NE(forwarder.address(), "");
  ASSERT_TRUE(startProgramAndWaitForItsShortcut(forwarder.address())) << shell.programLog();
  const pid_t first = shell.openWindow("first");
  const pid_t second = shell.openWindow("second");
  ASSERT_NE(first, 0) << shell.shellLog();
  ASSERT_NE(second, 0) << shell.shellLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(pressControlW(keyboard));
  ASSERT_TRUE(focusBecomes(first)) << shell.programLog();

  // The user goes back to the second window meanwhile: the program may not hear of it until it
  // has its connection back, and a press then still goes back to the first.
  ASSERT_TRUE(forwarder.dropConnections());
  ASSERT_TRUE(shell.probe().activateWindowTitled("second"));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return shortcutGrabs() == 2; })) << shell.programLog();
  EXPECT_NE(shell.programLog().find("connected to the session bus again"), std::string::npos)
      << shell.programLog();
  ASSERT_TRUE(pressControlW(keyboard));
  EXPECT_TRUE(focusBecomes(first)) << shell.programLog();
  EXPECT_EQ(shell.runInSession({programPath(), "--toggle"}), 0);
  EXPECT_TRUE(focusBecomes(second)) << shell.programLog();
  EXPECT_TRUE(shell.programRunning());
}

// The extension serves the program, not another client; a program killed without a word leaves
// its shortcut free for the next start.
TEST_F(GnomeProgram, TheExtensionRefusesOthersAndFreesTheShortcutOfAKilledProgram) {
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  QDBusConnection stranger =
      QDBusConnection::connectToBus(QString::fromStdString(shell.busAddress()), "stranger");
  QDBusMessage grab = QDBusMessage::createMethodCall(
      QString::fromLatin1(gnome::kShellBusName), QString::fromLatin1(gnome::kExtensionObjectPath),
      QString::fromLatin1(gnome::kExtensionInterface), QStringLiteral("GrabAccelerator"));
  grab << QStringLiteral("<Control><Alt>0x19");
  EXPECT_EQ(stranger.call(grab).errorName(),
            QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
  const pid_t first = shell.openWindow("first");
  const pid_t second = shell.openWindow("second");
  ASSERT_NE(first, 0) << shell.shellLog();
  ASSERT_NE(second, 0) << shell.shellLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(focusBecomes(first)) << shell.programLog();

  ASSERT_EQ(kill(program, SIGKILL), 0);
  ASSERT_TRUE(shell.probe().waitUntil([&] { return !shell.programRunning(); }));
  gnome_test::ProgramWindowSystem next(shell.busAddress());
  ASSERT_TRUE(shell.probe().waitUntil(
      [&] { return next.ownsProgramName() || next.registerProgramName(); }));
  int presses = 0;
  const auto registration = next.registerHotKey({vk::W, platform::kCtrl}, [&] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(shell.probe().waitUntil([&] { return presses == 1; }));
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Locked, the Shell turns the extension off and on again by itself: nothing to tell. Turned off
// by the user, the program says so once, with the command that turns it on again; turned on, it
// takes its shortcut again and the notice goes.
TEST_F(GnomeProgram, SaysOnceThatItsExtensionIsOffAndCarriesOnWhenItIsBack) {
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  const pid_t first = shell.openWindow("first");
  const pid_t second = shell.openWindow("second");
  ASSERT_NE(first, 0) << shell.shellLog();
  ASSERT_NE(second, 0) << shell.shellLog();
  const std::string stopped = "the shortcut and switching stopped working";

  shell.probe().setLocked(true);
  shell.probe().setLocked(false);
  ASSERT_TRUE(shell.probe().waitUntil([&] { return shortcutGrabs() == 2; })) << shell.programLog();
  EXPECT_EQ(occurrences(shell.programLog(), stopped), 0u) << shell.programLog();

  const QString uuid = QString::fromLatin1(gnome::kExtensionUuid);
  ASSERT_TRUE(shell.probe().disableExtension(uuid));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return programShowsWindowTitled("Pendulumware"); }))
      << shell.programLog();
  const std::string log = shell.programLog();
  EXPECT_EQ(occurrences(log, stopped), 1u) << log;
  EXPECT_NE(log.find("turn it on with: " + gnome::kEnableCommand), std::string::npos) << log;
  // Nothing can switch now: the command line says why and fails.
  EXPECT_EQ(shell.runInSession({programPath(), "--toggle"}), 1);
  EXPECT_EQ(shell.runInSession({"sh", "-c", "\"$0\" --toggle 2>&1 | grep -qF \"$1\"", programPath(),
                                "turn it on with: " + gnome::kEnableCommand}),
            0);

  ASSERT_TRUE(shell.probe().enableExtension(uuid));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return shortcutGrabs() == 3; })) << shell.programLog();
  EXPECT_TRUE(shell.probe().waitUntil([&] { return !programShowsWindowTitled("Pendulumware"); }));
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(focusBecomes(first)) << shell.programLog();
  EXPECT_EQ(occurrences(shell.programLog(), stopped), 1u) << shell.programLog();
}

// GNOME's AppIndicator extension hosts tray icons: the program's Qt tray icon registers with it,
// and the top bar's indicator stays hidden.
TEST_F(GnomeProgram, ShowsItsTrayIconWhereATrayHostRuns) {
  test_support::TrayHost trayHost;
  ASSERT_EQ(trayHost.start(shell.busAddress()), "");
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  EXPECT_TRUE(shell.probe().waitUntil([&] {
    const auto& pids = trayHost.registeredPids();
    return std::find(pids.begin(), pids.end(), unsigned(program)) != pids.end();
  })) << shell.programLog();
  const gnome_test::ShellProbe::Indicator indicator = shell.probe().programIndicator();
  EXPECT_TRUE(indicator.present);
  EXPECT_FALSE(indicator.shown);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The preferences window opened from the tray icon's menu; the recorder, which has the keyboard
// there, takes Control+Q, and the new shortcut switches at once.
TEST_F(GnomeProgram, TheRecorderChangesTheShortcutAtOnce) {
  test_support::TrayHost trayHost;
  ASSERT_EQ(trayHost.start(shell.busAddress()), "");
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.announce());
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  ASSERT_TRUE(shell.probe().waitUntil([&] { return !trayHost.registeredPids().empty(); }));
  const pid_t first = shell.openWindow("first");
  const pid_t second = shell.openWindow("second");
  ASSERT_NE(first, 0) << shell.shellLog();
  ASSERT_NE(second, 0) << shell.shellLog();

  ASSERT_TRUE(trayHost.choose("Preferences..."));
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    return programShowsWindowTitled("Pendulumware Preferences", true);
  })) << shell.programLog();

  // Space starts a recording; Control+Q is recorded and taken as the hot key at once.
  ASSERT_TRUE(keyboard.type({key::kSpace}));
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kQ}));
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    return contains(shell.probe().grabbedAccelerators(), "<Control>0x18");
  })) << shell.programLog();

  // The preferences window is the program's, now in front; the application before it was the
  // second window's.
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kQ}));
  EXPECT_TRUE(focusBecomes(second)) << shell.programLog();
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kQ}));
  EXPECT_TRUE(focusBecomes(program)) << shell.programLog();
}

// The top bar's menu drives the program over its bus name.
TEST_F(GnomeProgram, TheTopBarMenuOpensThePreferencesAndQuits) {
  ASSERT_TRUE(startProgramAndWaitForItsShortcut()) << shell.programLog();
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    const gnome_test::ShellProbe::Indicator indicator = shell.probe().programIndicator();
    return indicator.present && indicator.shown;
  })) << shell.programLog();

  ASSERT_TRUE(shell.probe().chooseProgramIndicatorRow("Preferences..."));
  EXPECT_TRUE(shell.probe().waitUntil([&] {
    return programShowsWindowTitled("Pendulumware Preferences", true);
  })) << shell.programLog();
  ASSERT_TRUE(shell.probe().chooseProgramIndicatorRow("Quit Pendulumware"));
  EXPECT_TRUE(shell.probe().waitUntil([&] {
    return !shell.programRunning() && !shell.probe().programIndicator().shown;
  })) << shell.programLog();
}

class GnomeProgramWithoutItsExtension : public GnomeProgram {
 protected:
  GnomeProgramWithoutItsExtension() : GnomeProgram(ExtensionSetup::NotEnabled) {}
};

TEST_F(GnomeProgramWithoutItsExtension, SaysSoAtLaunchAndGoesOnOnceTheAlertCloses) {
  // With a keyboard on the seat, the Shell tells its clients the keymap, which names the keys.
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.announce());
  ASSERT_TRUE(shell.probe().waitUntil([&] { return shell.probe().seatHasKeyboard(); }));
  program = shell.startProgram(programPath());
  ASSERT_NE(program, 0);
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    return programShowsWindowTitled("Pendulumware") || !shell.programRunning();
  })) << shell.programLog();
  ASSERT_TRUE(shell.programRunning()) << shell.programLog();

  // Closed, the alert answers "Later"; the program goes on without the extension.
  EXPECT_EQ(shell.probe().closeWindowsOf(program), 1u);
  EXPECT_TRUE(shell.probe().waitUntil(
      [&] { return !programShowsWindowTitled("Pendulumware") || !shell.programRunning(); }));
  EXPECT_TRUE(shell.programRunning()) << shell.programLog();
  // Answered once the launch is done: the line on the shortcut is written by then. Nothing can
  // switch: the command line fails.
  EXPECT_EQ(shell.runInSession({programPath(), "--toggle"}), 1);
  EXPECT_NE(shell.programLog().find("the shortcut Ctrl+W could not be registered"),
            std::string::npos)
      << shell.programLog();
}

// Turned on after the launch, the extension serves the running copy: it takes its shortcut
// then, as the launch alert said it would.
TEST_F(GnomeProgramWithoutItsExtension, TakesItsShortcutOnceTheExtensionIsTurnedOn) {
  program = shell.startProgram(programPath());
  ASSERT_NE(program, 0);
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    return programShowsWindowTitled("Pendulumware") || !shell.programRunning();
  })) << shell.programLog();
  EXPECT_EQ(shell.probe().closeWindowsOf(program), 1u);
  const pid_t first = shell.openWindow("first");
  const pid_t second = shell.openWindow("second");
  ASSERT_NE(first, 0) << shell.shellLog();
  ASSERT_NE(second, 0) << shell.shellLog();

  ASSERT_TRUE(shell.probe().enableExtension(QString::fromLatin1(gnome::kExtensionUuid)));
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    const auto& grabbed = shell.probe().grabbedAccelerators();
    return std::count(grabbed.begin(), grabbed.end(), kDefaultAccelerator) == 1;
  })) << shell.programLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(focusBecomes(first)) << shell.programLog();
  EXPECT_EQ(shell.runInSession({programPath(), "--toggle"}), 0);
  EXPECT_TRUE(focusBecomes(second)) << shell.programLog();
}

// Where the Extensions app is installed, the alert's first button opens it.
TEST_F(GnomeProgramWithoutItsExtension, OffersTheExtensionsAppAndOpensIt) {
  gnome_test::ExtensionsAppStandIn app(shell.busAddress());
  ASSERT_TRUE(app.owned());
  ASSERT_TRUE(shell.addProgramOnPath("gnome-extensions-app", gnome_test::kExtensionsAppScript));
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.announce());
  program = shell.startProgram(programPath());
  ASSERT_NE(program, 0);
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    return programShowsWindowTitled("Pendulumware", true) || !shell.programRunning();
  })) << shell.programLog();

  // Return presses the first button, "Open Extensions".
  ASSERT_TRUE(keyboard.type({key::kReturn}));
  EXPECT_TRUE(shell.probe().waitUntil([&] { return app.starts() == 1; })) << shell.programLog();
  EXPECT_TRUE(shell.probe().waitUntil(
      [&] { return !programShowsWindowTitled("Pendulumware") || !shell.programRunning(); }));
  EXPECT_TRUE(shell.programRunning()) << shell.programLog();
}

}  // namespace
