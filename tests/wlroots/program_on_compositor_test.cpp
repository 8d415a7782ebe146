// The real program in a session of a wlroots compositor (phoc, as Phosh's session names itself,
// and sway through the foreign-toplevel protocol alone, in a session that says only "wlroots", as
// labwc's may): it chooses the wlroots desktop, asks for no hot key of its own, switches back and
// forth on `pendulumware --toggle` (what the compositor's binding runs), and ends when its
// compositor goes; with no compositor where the session says, it says so and ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"
#include "tests/support/private_bus.h"
#include "tests/wlroots/headless_compositor.h"
#include "tests/wlroots/toplevel_probe.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Starts the program with its standard error on its standard output, read line by line.
bool startProgram(e2e::ChildProcess& program, const e2e::TempFolder& home,
                  std::map<std::string, std::string> environment,
                  const std::string& currentDesktop = "Phosh:GNOME") {
  environment["HOME"] = home.path().string();
  environment["XDG_CONFIG_HOME"] = home.file("config");
  environment["XDG_CURRENT_DESKTOP"] = currentDesktop;
  environment.erase("SWAYSOCK");
  environment["QT_QPA_PLATFORM"] = "wayland";
  e2e::ChildOptions options;
  options.unsetEnvironment = {"DISPLAY", "SWAYSOCK"};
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

TEST_P(WlrootsProgramOn, TheToggleCommandSwitchesBackAndForth) {
  test_support::PrivateBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  wlroots_test::HeadlessCompositor compositor(GetParam());
  ASSERT_TRUE(compositor.started()) << compositor.failure();
  std::map<std::string, std::string> environment = compositor.clientEnvironment();
  environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
  e2e::TempFolder home;
  e2e::ChildProcess program;
  ASSERT_TRUE(
      startProgram(program, home, environment,
                   GetParam() == wlroots_test::Compositor::Phoc ? "Phosh:GNOME" : "wlroots"));
  // The control channel is served before the launch, which ends with the tray.
  const std::string said = linesUntil(program, "no system tray");
  ASSERT_THAT(said, HasSubstr("no system tray"));

  wlroots_test::ToplevelProbe probe(compositor.display());
  ASSERT_TRUE(probe.connected()) << probe.failure();
  ASSERT_TRUE(compositor.openWindow("A"));
  ASSERT_TRUE(probe.waitUntilActivated("A"));
  ASSERT_TRUE(compositor.openWindow("B"));
  ASSERT_TRUE(probe.waitUntilActivated("B"));
  // The compositor tells the program of each activation as it tells the probe; the program,
  // idle, has read it long before a command started now reaches it over the bus.
  for (int i = 0; i < 4; ++i) {
    const std::string expected = i % 2 == 0 ? "A" : "B";
    const auto [status, errors] = command(environment, "--toggle");
    ASSERT_EQ(status, 0) << errors;
    EXPECT_EQ(errors, "");
    ASSERT_TRUE(probe.waitUntilActivated(expected)) << "toggle " << i + 1;
  }
  EXPECT_EQ(command(environment, "--quit").first, 0);
  EXPECT_EQ(program.waitForExit(wlroots_test::kPatience), 0);
}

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
  EXPECT_THAT(said, HasSubstr("cannot connect to the Wayland compositor " + nowhere));
  EXPECT_EQ(program.waitForExit(wlroots_test::kPatience), 1);
}

}  // namespace
