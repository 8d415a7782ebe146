// The whole program on a private desktop: started as a user would start it, driven with
// xdotool, watched through the window manager's active window.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/e2e/private_desktop.h"
#include "tests/e2e/program_launch.h"
#include "tests/e2e/temp_folder.h"

namespace {

using e2e::ChildOptions;
using e2e::ChildProcess;
using e2e::kDeadline;
using e2e::PrivateDesktop;
using e2e::SampleClient;
using e2e::TempFolder;

using e2e::kTKey;
using e2e::kWKey;
using e2e::programPath;

std::vector<std::string> nonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty())
      lines.push_back(line);
  }
  return lines;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(desktop.start(), "");
    a = desktop.startXterm("window A");
    b = desktop.startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
  }

  ChildOptions programOptions() {
    ChildOptions options = e2e::programOptions(desktop, config);
    for (const auto& [name, value] : extraEnvironment)
      options.environment[name] = value;
    return options;
  }

  // Starts the program and waits until it holds its shortcut, the last step of its launch.
  void startProgram(xcb_keycode_t key = kWKey, uint16_t modifiers = XCB_MOD_MASK_CONTROL) {
    ASSERT_TRUE(e2e::startHoldingShortcut(program, desktop, programOptions(), key, modifiers))
        << programPath() << ": " << program.readAllErrors();
  }

  // The program has handled every earlier activation when the keys go out.
  bool press(const std::string& keys) {
    return desktop.waitUntilProgramCaughtUp() && desktop.run({"xdotool", "key", keys}) == 0;
  }

  bool alertShown() { return !desktop.probe().windowsTitled("Pendulumware").empty(); }

  PrivateDesktop desktop;
  TempFolder config;
  std::map<std::string, std::string> extraEnvironment;
  SampleClient a, b;
  ChildProcess program;
};

TEST_F(Program, TheShortcutTogglesBetweenTheTwoLatestWindows) {
  startProgram();
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(b.window));
  for (int i = 0; i < 12; ++i) {
    const xcb_window_t expected = i % 2 == 0 ? a.window : b.window;
    ASSERT_TRUE(press("ctrl+w"));
    ASSERT_TRUE(desktop.waitForActive(expected)) << "press " << i + 1;
  }
  EXPECT_FALSE(alertShown());
}

TEST_F(Program, APressWithNothingTrackedShowsTheAlert) {
  startProgram();
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(e2e::waitUntil([&] { return alertShown(); }, kDeadline));
  const xcb_window_t alert = desktop.probe().windowsTitled("Pendulumware").front();
  ASSERT_TRUE(desktop.activate(alert));
  ASSERT_TRUE(press("Return"));
  EXPECT_TRUE(e2e::waitUntil([&] { return !alertShown(); }, kDeadline));
  EXPECT_TRUE(program.running());
}

TEST_F(Program, APressAfterThePreviousApplicationQuitDoesNothing) {
  startProgram();
  SampleClient c = desktop.startXterm("window C");
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(b.window));
  b.process->stop();
  ASSERT_TRUE(desktop.activate(c.window));
  // Now B, which quit, is the previous window.
  ASSERT_TRUE(press("ctrl+w"));
  // The next activation and press show the first one left no alert and changed nothing.
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(press("ctrl+w"));
  ASSERT_TRUE(desktop.waitForActive(c.window));
  EXPECT_FALSE(alertShown());
  EXPECT_TRUE(program.running());
}

TEST_F(Program, KeepAboveWindowsAndPanelsAreNotSwitchedTo) {
  SampleClient panel =
      desktop.startClient({"trayer", "--edge", "top", "--height", "24", "--SetDockType", "true"});
  ASSERT_NE(panel.window, XCB_WINDOW_NONE);
  SampleClient floating = desktop.startXterm("floating");
  ASSERT_EQ(desktop.run({"wmctrl", "-i", "-r", std::to_string(floating.window), "-b", "add,above"}),
            0);
  startProgram();
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(b.window));
  for (xcb_window_t expected : {a.window, b.window, a.window}) {
    ASSERT_TRUE(press("ctrl+w"));
    ASSERT_TRUE(desktop.waitForActive(expected));
  }
}

TEST_F(Program, TheStoredShortcutComesFromTheConfigFolder) {
  // Command+Option+T: key code 17, modifiers 0x900.
  e2e::writeFile(config.file("config/pendulumware/pendulumware.ini"),
                 "[General]\nhotKeyCode=17\nhotKeyModifiers=2304\n");
  startProgram(kTKey, XCB_MOD_MASK_4 | XCB_MOD_MASK_1);
  EXPECT_FALSE(desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL));
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(desktop.activate(b.window));
  ASSERT_TRUE(press("super+alt+t"));
  ASSERT_TRUE(desktop.waitForActive(a.window));
}

TEST_F(Program, ASecondCopyOnTheSameDisplayLeavesAndTheFirstKeepsTheDisplay) {
  startProgram();
  const xcb_window_t owner = desktop.probe().selectionOwner("_PENDULUMWARE_S0");
  ASSERT_NE(owner, XCB_WINDOW_NONE);
  EXPECT_EQ(desktop.probe().pidOf(owner), program.pid());

  ChildProcess second;
  ASSERT_TRUE(second.start({programPath()}, programOptions()));
  const std::optional<int> status = second.waitForExit(kDeadline);
  ASSERT_TRUE(status) << "the second copy is still running";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(second.readAllErrors(), "Pendulumware is already running on this display.\n");
  EXPECT_EQ(desktop.probe().selectionOwner("_PENDULUMWARE_S0"), owner);
  // The first copy runs on with its shortcut.
  EXPECT_TRUE(program.running());
  EXPECT_TRUE(desktop.probe().keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL));

  // Once the first copy has gone, the display is free for the next one.
  program.stop();
  EXPECT_TRUE(e2e::waitUntil(
      [&] { return desktop.probe().selectionOwner("_PENDULUMWARE_S0") == XCB_WINDOW_NONE; },
      kDeadline));
  startProgram();
  EXPECT_EQ(desktop.probe().pidOf(desktop.probe().selectionOwner("_PENDULUMWARE_S0")),
            program.pid());
}

TEST_F(Program, APingIsAnsweredWithItsSerialAndASecondCopyLeavesTheAnswersAlone) {
  startProgram();
  e2e::XProbe& probe = desktop.probe();
  const xcb_window_t owner = probe.selectionOwner("_PENDULUMWARE_S0");
  ASSERT_NE(owner, XCB_WINDOW_NONE);
  const auto answers = [&](uint32_t serial) {
    probe.sendProgramPing(owner, serial);
    return probe.waitForProgramPong(owner, serial, kDeadline) &&
           probe.cardinal(owner, "_PENDULUMWARE_PONG") == serial;
  };
  EXPECT_TRUE(answers(7));
  EXPECT_TRUE(answers(0xfffffffe));
  EXPECT_TRUE(probe.waitUntilProgramCaughtUp(kDeadline));

  ChildProcess second;
  ASSERT_TRUE(second.start({programPath()}, programOptions()));
  const std::optional<int> status = second.waitForExit(kDeadline);
  ASSERT_TRUE(status) << "the second copy is still running";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(answers(8));
  EXPECT_EQ(probe.selectionOwner("_PENDULUMWARE_S0"), owner);
  EXPECT_TRUE(program.running());

  // A program that has gone answers no more, and the wait says so at once.
  program.stop();
  ASSERT_TRUE(e2e::waitUntil(
      [&] { return probe.selectionOwner("_PENDULUMWARE_S0") == XCB_WINDOW_NONE; }, kDeadline));
  EXPECT_FALSE(probe.waitUntilProgramCaughtUp(kDeadline));
}

TEST_F(Program, ALostDisplayEndsTheProgramWithOneLine) {
  // The program leaves by exit() then; what it still holds is no leak.
  extraEnvironment["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
  startProgram();
  // What it said while starting (that no tray runs on this desktop, what became of its claim on
  // the session bus) is set aside, once its event loop has answered a ping.
  ASSERT_TRUE(desktop.waitUntilProgramCaughtUp());
  program.readAllErrors();
  desktop.stop();
  int signal = 0;
  const std::optional<int> status = program.waitForExit(kDeadline, &signal);
  ASSERT_TRUE(status) << "still running or killed by signal " << signal;
  EXPECT_NE(*status, 0);
  const std::string said = program.readAllErrors();
  EXPECT_EQ(nonEmptyLines(said).size(), 1u) << said;
}

// Where no server answers: a local display's socket, one on another host, a name that is no
// display at all, no name.
struct Unreachable {
  const char* display;  // nullptr: DISPLAY unset
  const char* said;     // what the line names
};

class ProgramWithoutDisplay : public testing::TestWithParam<Unreachable> {};

TEST_P(ProgramWithoutDisplay, EndsAtOnceWithOneLineNamingIt) {
  ChildProcess program;
  ChildOptions options;
  options.unsetEnvironment = {"WAYLAND_DISPLAY"};
  if (GetParam().display)
    options.environment["DISPLAY"] = GetParam().display;
  else
    options.unsetEnvironment.push_back("DISPLAY");
  options.environment["QT_QPA_PLATFORM"] = "xcb";
  options.captureOutput = true;
  ASSERT_TRUE(program.start({programPath()}, options));
  const std::optional<int> status = program.waitForExit(kDeadline);
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  const std::vector<std::string> lines = nonEmptyLines(program.readAllErrors());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(std::string("cannot connect to the X display ") + GetParam().said),
            std::string::npos)
      << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Displays, ProgramWithoutDisplay,
                         testing::Values(Unreachable{":65000", ":65000"},
                                         Unreachable{"unix:65000.0", "unix:65000.0"},
                                         Unreachable{"127.0.0.1:65000", "127.0.0.1:65000"},
                                         Unreachable{"no display", "no display"},
                                         Unreachable{nullptr, "(DISPLAY is not set)"}));

}  // namespace
