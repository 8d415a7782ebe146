// The real program in a session of a wlroots compositor (phoc, as Phosh's session names itself,
// and sway through the foreign-toplevel protocol alone, in a session that says only "wlroots", as
// labwc's may): it chooses the wlroots desktop, asks for no hot key of its own, switches back and
// forth on `pendulumware --toggle` (what the compositor's binding runs), and ends when its
// compositor goes; with no compositor where the session says, it says so and ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/private_desktop.h"
#include "tests/e2e/temp_folder.h"
#include "tests/support/private_bus.h"
#include "tests/wlroots/headless_compositor.h"
#include "tests/wlroots/toplevel_probe.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Starts the program with its standard error on its standard output, read line by line. An
// empty `currentDesktop` leaves XDG_CURRENT_DESKTOP unset, as a compositor started by hand does.
bool startProgram(e2e::ChildProcess& program, const e2e::TempFolder& home,
                  std::map<std::string, std::string> environment,
                  const std::string& currentDesktop = "Phosh:GNOME") {
  environment["HOME"] = home.path().string();
  environment["XDG_CONFIG_HOME"] = home.file("config");
  environment.erase("SWAYSOCK");
  environment["QT_QPA_PLATFORM"] = "wayland";
  e2e::ChildOptions options;
  options.unsetEnvironment = {"DISPLAY", "SWAYSOCK"};
  if (currentDesktop.empty())
    options.unsetEnvironment.push_back("XDG_CURRENT_DESKTOP");
  else
    environment["XDG_CURRENT_DESKTOP"] = currentDesktop;
  if (!environment.contains("DBUS_SESSION_BUS_ADDRESS"))
    options.unsetEnvironment.push_back("DBUS_SESSION_BUS_ADDRESS");
  options.environment = std::move(environment);
  options.captureOutput = true;
  return program.start({"sh", "-c", "exec \"$0\" 2>&1", PENDULUM_PROGRAM}, options);
}

// The program's lines until one holds `text`, or until it says no more in time.
std::string linesUntil(e2e::ChildProcess& program, const std::string& text) {
  std::string said;
  while (said.find(text) == std::string::npos) {
    const std::optional<std::string> line = program.readLine(wlroots_test::kPatience);
    if (!line)
      break;
    said += *line + "\n";
  }
  return said;
}

class WlrootsProgramOn : public testing::TestWithParam<wlroots_test::Compositor> {};

TEST_P(WlrootsProgramOn, RunsWithTheShortcutInTheCompositorsConfigurationAndEndsWithIt) {
  wlroots_test::HeadlessCompositor compositor(GetParam());
  ASSERT_TRUE(compositor.started()) << compositor.failure();
  e2e::TempFolder home;
  e2e::ChildProcess program;
  ASSERT_TRUE(
      startProgram(program, home, compositor.clientEnvironment(),
                   GetParam() == wlroots_test::Compositor::Phoc ? "Phosh:GNOME" : "wlroots"));

  // Without a tray host it says so once it has launched: the launch got that far on this
  // desktop, and said nothing of a shortcut it could not register.
  const std::string said = linesUntil(program, "no system tray");
  EXPECT_THAT(said, HasSubstr("no system tray"));
  EXPECT_THAT(said, Not(HasSubstr("could not be registered")));
  EXPECT_THAT(said, Not(HasSubstr("windows cannot be listed")));
  // phoc runs no command on a key: the start says so, where the others say nothing of it.
  const auto phocsNote = HasSubstr("phoc runs no command on a key");
  if (GetParam() == wlroots_test::Compositor::Phoc) {
    EXPECT_THAT(said, phocsNote);
  } else {
    EXPECT_THAT(said, Not(phocsNote));
  }
  EXPECT_TRUE(program.running());

  compositor.kill();
  const std::optional<int> status = program.waitForExit(wlroots_test::kPatience);
  EXPECT_TRUE(status) << "the program outlived its compositor";
}

// The command line with the running copy's environment, to its end: its exit status, and what
// it wrote.
std::pair<std::optional<int>, std::string> command(std::map<std::string, std::string> environment,
                                                   const std::string& option) {
  e2e::ChildOptions options;
  options.environment = std::move(environment);
  options.captureOutput = true;
  e2e::ChildProcess run;
  if (!run.start({PENDULUM_PROGRAM, option}, options))
    return {};
  const std::optional<int> status = run.waitForExit(wlroots_test::kPatience);
  return {status, run.readAllErrors()};
}

// The program on the compositor with a session bus of its own, launched; the toplevels as the
// compositor tells a probe of the test's.
class WlrootsProgramWithBus : public testing::TestWithParam<wlroots_test::Compositor> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(compositor.started()) << compositor.failure();
    environment = compositor.clientEnvironment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  }

  // Starts the program with `settings` as its settings file, when given, and waits for the end
  // of its launch: the control channel is served before the launch, which ends with the tray.
  // The session names its desktop as Phosh's or labwc's may, unless told otherwise.
  void launch(const std::string& settings = {}, std::optional<std::string> currentDesktop = {}) {
    if (!settings.empty()) {
      std::filesystem::create_directories(home.file("config/pendulumware"));
      e2e::writeFile(home.file("config/pendulumware/pendulumware.ini"), settings);
    }
    const bool phoc = GetParam() == wlroots_test::Compositor::Phoc;
    ASSERT_TRUE(startProgram(program, home, environment,
                             currentDesktop.value_or(phoc ? "Phosh:GNOME" : "wlroots")));
    said = linesUntil(program, "no system tray");
    ASSERT_THAT(said, HasSubstr("no system tray"));
    probe = std::make_unique<wlroots_test::ToplevelProbe>(compositor.display());
    ASSERT_TRUE(probe->connected()) << probe->failure();
  }

  // Each `pendulumware --toggle` activates the next of `expected`, in turn. The compositor tells
  // the program of each activation as it tells the probe; the program, idle, has read it long
  // before a command started now reaches it over the bus.
  void toggleThrough(const std::vector<std::string>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
      const auto [status, errors] = command(environment, "--toggle");
      ASSERT_EQ(status, 0) << errors;
      EXPECT_EQ(errors, "");
      ASSERT_TRUE(probe->waitUntilActivated(expected[i]))
          << "toggle " << i + 1 << " to " << expected[i] << ", but "
          << probe->activatedTitle().value_or("none") << " is activated";
    }
  }

  // Opens each window in turn, each of an application of its own, and waits until it is
  // activated: the last is in front.
  void openInTurn(const std::vector<std::string>& applications) {
    for (const std::string& application : applications) {
      ASSERT_TRUE(compositor.openWindow(application));
      ASSERT_TRUE(probe->waitUntilActivated(application));
    }
  }

  // A of an application of its own, then W1 and W2, two windows of one foot server, in that
  // order: W2 is in front.
  void openTheThreeWindows() {
    ASSERT_NO_FATAL_FAILURE(openInTurn({"A"}));
    ASSERT_TRUE(compositor.openServerWindow("W", "W1"));
    ASSERT_TRUE(probe->waitUntilActivated("W1"));
    ASSERT_TRUE(compositor.openServerWindow("W", "W2"));
    ASSERT_TRUE(probe->waitUntilActivated("W2"));
  }

  // What the program said since its launch, and how it ended if it has, for a failure's
  // message: given `patience`, a program on its way out is waited for.
  std::string programsAccount(std::chrono::milliseconds patience = {}) {
    int signal = 0;
    const std::optional<int> status = program.waitForExit(patience, &signal);
    std::string account;
    while (const std::optional<std::string> line = program.readLine(std::chrono::milliseconds(0)))
      account += *line + "\n";
    if (status)
      account += "(ended with status " + std::to_string(*status) + ")";
    else if (signal)
      account += "(ended by signal " + std::to_string(signal) + ")";
    else
      account += "(running)";
    return account;
  }

  void quit() {
    EXPECT_EQ(command(environment, "--quit").first, 0);
    EXPECT_EQ(program.waitForExit(wlroots_test::kPatience), 0);
  }

  test_support::PrivateBus bus;
  wlroots_test::HeadlessCompositor compositor{GetParam()};
  std::map<std::string, std::string> environment;
  e2e::TempFolder home;
  e2e::ChildProcess program;
  std::unique_ptr<wlroots_test::ToplevelProbe> probe;
  std::string said;  // what the program said during its launch
};

TEST_P(WlrootsProgramWithBus, TheToggleCommandSwitchesBackAndForth) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(openInTurn({"A", "B"}));
  ASSERT_NO_FATAL_FAILURE(toggleThrough({"A", "B", "A", "B"}));
  quit();
}

// PENDULUMWARE_DESKTOP over the session's word: a session that says GNOME gets the wlroots
// desktop, which switches through the compositor's foreign toplevels (GNOME's would look for its
// Shell extension).
TEST_P(WlrootsProgramWithBus, TheUsersChoiceOfDesktopOverridesTheSessionsWord) {
  environment["PENDULUMWARE_DESKTOP"] = "wlroots";
  ASSERT_NO_FATAL_FAILURE(launch({}, "GNOME"));
  if (GetParam() == wlroots_test::Compositor::Phoc) {
    EXPECT_THAT(said, HasSubstr("phoc runs no command on a key"));
  }
  ASSERT_NO_FATAL_FAILURE(openInTurn({"A", "B"}));
  ASSERT_NO_FATAL_FAILURE(toggleThrough({"A", "B"}));
  quit();
}

// A compositor started by hand, whose session names no desktop: it offers the foreign-toplevel
// manager, so the wlroots desktop serves it.
TEST_P(WlrootsProgramWithBus, ASessionThatNamesNoDesktopIsServedByWhatItsCompositorOffers) {
  ASSERT_NO_FATAL_FAILURE(launch({}, ""));
  EXPECT_THAT(said, Not(HasSubstr("X display")));
  // phoc is known by its own protocol.
  if (GetParam() == wlroots_test::Compositor::Phoc) {
    EXPECT_THAT(said, HasSubstr("phoc runs no command on a key"));
  }
  ASSERT_NO_FATAL_FAILURE(openInTurn({"A", "B"}));
  ASSERT_NO_FATAL_FAILURE(toggleThrough({"A", "B"}));
  quit();
}

TEST_P(WlrootsProgramWithBus, BetweenWindowsTheToggleGoesBetweenTwoWindowsOfOneApplication) {
  ASSERT_NO_FATAL_FAILURE(launch("[General]\nswitchWindows=1\n"));
  ASSERT_NO_FATAL_FAILURE(openTheThreeWindows());
  std::vector<std::string> tenToggles;
  for (int i = 0; i < 10; ++i)
    tenToggles.push_back(i % 2 == 0 ? "W1" : "W2");
  ASSERT_NO_FATAL_FAILURE(toggleThrough(tenToggles));
  quit();
}

TEST_P(WlrootsProgramWithBus, BetweenApplicationsTheToggleGoesToTheOtherApplication) {
  // No setting stored: between applications, as ever. W's windows are one application, and
  // coming back to it brings its front window.
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(openTheThreeWindows());
  ASSERT_NO_FATAL_FAILURE(toggleThrough({"A", "W2", "A", "W2"}));
  quit();
}

// Every window of the program closed by another client the moment the compositor tells of it:
// the preferences window (`--preferences`), and the alert that there is nothing to switch to yet
// (`--toggle`), cycle after cycle. Qt 6.4's Wayland platform crashed now and then on windows
// closed this fast (a frame callback on its way as the window went: compositor_close_guard.h);
// the program must live through every one. Each close waits until the program has handled it: an
// alert shown while the preferences window is still on its way out belongs to that window, and goes
// with it unseen.
TEST_P(WlrootsProgramWithBus, WindowsClosedTheMomentTheyAppearLeaveItRunning) {
  ASSERT_NO_FATAL_FAILURE(launch());
  e2e::ChildProcess closer;
  e2e::ChildOptions options;
  options.captureOutput = true;
  ASSERT_TRUE(
      closer.start({PENDULUM_INSTANT_CLOSER, compositor.display(), "pendulumware"}, options));
  ASSERT_EQ(closer.readLine(wlroots_test::kPatience), "watching");
  const char* cycles = std::getenv("PENDULUM_INSTANT_CLOSE_CYCLES");
  const int count = cycles && *cycles ? std::atoi(cycles) : PENDULUM_INSTANT_CLOSE_CYCLES;
  for (int cycle = 1; cycle <= count; ++cycle) {
    for (const auto& [option, title] : {std::pair{"--preferences", "Pendulumware Preferences"},
                                        std::pair{"--toggle", "Pendulumware"}}) {
      const auto [status, errors] = command(environment, option);
      ASSERT_EQ(status, 0) << option << " in cycle " << cycle << ": " << errors
                           << "\nthe program: " << programsAccount(wlroots_test::kPatience);
      ASSERT_EQ(closer.readLine(wlroots_test::kPatience), std::string("closed ") + title)
          << option << " in cycle " << cycle
          << "; the toplevels: " << testing::PrintToString(probe->titles())
          << "\nthe program: " << programsAccount();
      // Gone from the compositor's list once the program has handled the close.
      ASSERT_TRUE(probe->waitUntilGone(title)) << option << " in cycle " << cycle;
    }
  }
  EXPECT_TRUE(program.running());
  quit();
}

INSTANTIATE_TEST_SUITE_P(Sessions, WlrootsProgramWithBus,
                         testing::Values(wlroots_test::Compositor::Sway,
                                         wlroots_test::Compositor::Phoc),
                         [](const auto& info) { return wlroots_test::nameOf(info.param); });

INSTANTIATE_TEST_SUITE_P(Sessions, WlrootsProgramOn,
                         testing::Values(wlroots_test::Compositor::Sway,
                                         wlroots_test::Compositor::Phoc),
                         [](const auto& info) { return wlroots_test::nameOf(info.param); });

TEST(WlrootsProgram, SaysSoAndEndsWhereNoCompositorAnswers) {
  e2e::TempFolder home;
  e2e::ChildProcess program;
  const std::string nowhere = home.file("wayland-nowhere");
  ASSERT_TRUE(startProgram(
      program, home, {{"WAYLAND_DISPLAY", nowhere}, {"XDG_RUNTIME_DIR", home.path().string()}}));
  const std::string said = linesUntil(program, "cannot connect");
  EXPECT_THAT(said, HasSubstr("cannot connect to the Wayland compositor at " + nowhere));
  EXPECT_EQ(program.waitForExit(wlroots_test::kPatience), 1);
}

// A Wayland session that names no desktop, with no compositor that answers and no X display:
// one line says what is missing.
TEST(WlrootsProgram, SaysWhatIsMissingWhereASessionThatNamesNoDesktopHasNothingToWorkThrough) {
  e2e::TempFolder home;
  e2e::ChildProcess program;
  const std::string nowhere = home.file("wayland-nowhere");
  ASSERT_TRUE(
      startProgram(program, home,
                   {{"WAYLAND_DISPLAY", nowhere}, {"XDG_RUNTIME_DIR", home.path().string()}}, ""));
  const std::optional<std::string> line = program.readLine(wlroots_test::kPatience);
  ASSERT_TRUE(line);
  EXPECT_THAT(*line, HasSubstr("no Wayland compositor answers at " + nowhere));
  EXPECT_THAT(*line, HasSubstr("there is no X display (DISPLAY is not set)"));
  EXPECT_EQ(program.waitForExit(wlroots_test::kPatience), 1);
  EXPECT_EQ(program.readLine(std::chrono::milliseconds(0)), std::nullopt) << "one line only";
}

// A list of desktops of which none can start here: one line names what each lacks, and the
// choices.
TEST(WlrootsProgram, SaysWhyNoneOfTheChosenDesktopsCanStartAndNamesTheChoices) {
  e2e::TempFolder home;
  e2e::ChildProcess program;
  ASSERT_TRUE(startProgram(program, home,
                           {{"WAYLAND_DISPLAY", home.file("wayland-nowhere")},
                            {"XDG_RUNTIME_DIR", home.path().string()},
                            {"PENDULUMWARE_DESKTOP", "sway,x11"}}));
  const std::optional<std::string> line = program.readLine(wlroots_test::kPatience);
  ASSERT_TRUE(line);
  EXPECT_THAT(*line, HasSubstr("PENDULUMWARE_DESKTOP=sway,x11: sway cannot start here (SWAYSOCK "
                               "is not set); x11 cannot start here (DISPLAY is not set); the "
                               "choices are x11, kde, sway, wlroots, gnome"));
  EXPECT_EQ(program.waitForExit(wlroots_test::kPatience), 1);
  EXPECT_EQ(program.readLine(std::chrono::milliseconds(0)), std::nullopt) << "one line only";
}

// A Wayland session that names no desktop and whose compositor offers no foreign toplevels (here
// none answers at all), with an X display: the X11 desktop serves it, after one line saying what
// it cannot see.
TEST(WlrootsProgram, ASessionThatNamesNoDesktopIsServedThroughItsXDisplaySayingWhatItCannotSee) {
  e2e::PrivateDesktop desktop;
  const std::string failure = desktop.start();
  ASSERT_EQ(failure, "");
  e2e::TempFolder home;
  const std::string nowhere = home.file("wayland-nowhere");
  e2e::ChildOptions options;
  options.environment = {{"HOME", home.path().string()},
                         {"XDG_CONFIG_HOME", home.file("config")},
                         {"XDG_RUNTIME_DIR", home.path().string()},
                         {"WAYLAND_DISPLAY", nowhere},
                         {"DISPLAY", desktop.display()}};
  options.unsetEnvironment = {"XDG_CURRENT_DESKTOP", "SWAYSOCK", "QT_QPA_PLATFORM",
                              "PENDULUMWARE_DESKTOP", "DBUS_SESSION_BUS_ADDRESS"};
  options.captureOutput = true;
  e2e::ChildProcess program;
  ASSERT_TRUE(program.start({"sh", "-c", "exec \"$0\" 2>&1", PENDULUM_PROGRAM}, options));
  const std::string said = linesUntil(program, "no system tray");
  EXPECT_THAT(said, HasSubstr("no Wayland compositor answers at " + nowhere));
  EXPECT_THAT(said, HasSubstr("working through the X display " + desktop.display() +
                              ", where only the windows of X11 programs can be seen"));
  EXPECT_THAT(said, Not(HasSubstr("cannot connect")));
  EXPECT_TRUE(program.running());
}

}  // namespace
