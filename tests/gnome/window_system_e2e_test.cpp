// The GNOME desktop's windows and activations against a real headless GNOME Shell running the
// program's extension, with two Qt applications' windows, and a third with two windows where a
// test needs one.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gnome/extension_names.h"
#include "tests/gnome/desktop_sync.h"
#include "tests/gnome/headless_shell.h"
#include "tests/gnome/program_window_system.h"

namespace {

using gnome_test::HeadlessShell;

class GnomeWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(shell.failure(), "");
    first = shell.openWindow("first");
    second = shell.openWindow("second");
    ASSERT_NE(first, 0) << shell.shellLog();
    ASSERT_NE(second, 0) << shell.shellLog();
  }

  // Waits for the activation reports to number `count`.
  bool waitForReports(size_t count) {
    return shell.probe().waitUntil([&] { return reports.size() >= count; });
  }

  void observe() {
    system.observeActivations([this](const platform::Activation& app) {
      reports.push_back({app.pid, app.window});
    });
  }

  std::vector<pid_t> pidsReported() const {
    std::vector<pid_t> pids;
    for (const Report& report : reports)
      pids.push_back(report.first);
    return pids;
  }

  // A process with the windows "one" and "two", "two" in front: its pid, and the windows'
  // numbers in `one` and `two`.
  pid_t openOneAndTwo() {
    const pid_t both = shell.openWindows({"one", "two"});
    const std::vector<platform::WindowNumber> windows = system.processWindows(both);
    if (windows.size() != 2)
      return 0;
    two = windows[0];
    one = windows[1];
    return both;
  }

  std::optional<gnome_test::ShellProbe::Window> windowTitled(const std::string& title) {
    for (const gnome_test::ShellProbe::Window& window : shell.probe().windowTitles()) {
      if (window.title == title)
        return window;
    }
    return std::nullopt;
  }

  std::vector<pid_t> pidsInList() {
    std::vector<pid_t> pids;
    for (const platform::ListedWindow& window : system.windowList())
      pids.push_back(window.pid);
    return pids;
  }

  HeadlessShell shell;
  gnome_test::ProgramWindowSystem system{shell.busAddress()};
  pid_t first = 0;
  pid_t second = 0;
  platform::WindowNumber one = platform::kNoWindow;
  platform::WindowNumber two = platform::kNoWindow;
  using Report = std::pair<pid_t, platform::WindowNumber>;
  std::vector<Report> reports;
};

TEST_F(GnomeWindows, ListsEachApplicationsWindowWithItsProcessFrontFirst) {
  const std::vector<platform::ListedWindow> windows = system.windowList();
  ASSERT_EQ(windows.size(), 2u);
  // The window opened last has the focus and leads the list.
  EXPECT_EQ(windows[0].pid, second);
  EXPECT_EQ(windows[1].pid, first);
  for (const platform::ListedWindow& window : windows) {
    EXPECT_NE(window.window, platform::kNoWindow);
    EXPECT_EQ(window.layer, 0);
    EXPECT_TRUE(window.onScreen);
  }
  EXPECT_NE(windows[0].window, windows[1].window);
  EXPECT_EQ(system.processWindows(first), std::vector<platform::WindowNumber>{windows[1].window});
  EXPECT_EQ(system.processWindows(second), std::vector<platform::WindowNumber>{windows[0].window});
  // A window keeps its number from one list to the next.
  EXPECT_EQ(system.windowList(), windows);
  EXPECT_TRUE(system.processWindows(first + second + 100000).empty());
}

// Another window of the same process is an activation like any other; the same window focused
// again is none.
TEST_F(GnomeWindows, ReportsEachWindowThatTakesTheFocusWithItsNumber) {
  const pid_t both = openOneAndTwo();
  ASSERT_NE(both, 0) << shell.shellLog();
  const platform::WindowNumber firstWindow = system.processWindows(first).at(0);
  observe();
  // The window in front when observing begins is not reported.
  ASSERT_TRUE(system.activateWindow(two));
  ASSERT_TRUE(system.activateWindow(one));
  ASSERT_TRUE(system.activateWindow(two));
  ASSERT_TRUE(system.activateApplication(first));
  ASSERT_TRUE(system.activateWindow(firstWindow));
  // Chosen in the Shell's own switcher.
  ASSERT_TRUE(shell.probe().activateWindowTitled("one"));
  ASSERT_TRUE(waitForReports(4));
  gnome_test::deliverSignalsSentSoFar(system);
  EXPECT_EQ(reports,
            (std::vector<Report>{{both, one}, {both, two}, {first, firstWindow}, {both, one}}));
  // The numbers are the window list's.
  EXPECT_EQ(system.processWindows(both), (std::vector<platform::WindowNumber>{one, two}));
}

// The Shell shows the window's workspace first, and un-minimises it.
TEST_F(GnomeWindows, ActivatingAWindowBringsItBackFromAnotherWorkspaceOrMinimised) {
  const pid_t both = openOneAndTwo();
  ASSERT_NE(both, 0) << shell.shellLog();
  observe();
  ASSERT_TRUE(shell.probe().minimizeWindowTitled("one"));
  ASSERT_TRUE(system.activateWindow(one));
  ASSERT_TRUE(shell.probe().waitUntil([&] {
    return !reports.empty() && reports.back() == Report{both, one};
  }));
  EXPECT_TRUE(windowTitled("one")->focused);
  EXPECT_FALSE(windowTitled("one")->minimized);

  ASSERT_TRUE(shell.probe().moveWindowTitledToWorkspace("two", 1));
  ASSERT_EQ(shell.probe().activeWorkspace(), 0);
  ASSERT_TRUE(system.activateWindow(two));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return reports.back() == Report{both, two}; }));
  EXPECT_EQ(shell.probe().activeWorkspace(), 1);
  EXPECT_TRUE(windowTitled("two")->focused);

  // Both at once: minimised on the workspace not shown.
  ASSERT_TRUE(shell.probe().minimizeWindowTitled("one"));
  ASSERT_TRUE(system.activateWindow(one));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return reports.back() == Report{both, one}; }));
  EXPECT_EQ(shell.probe().activeWorkspace(), 0);
  EXPECT_TRUE(windowTitled("one")->focused);
  EXPECT_FALSE(windowTitled("one")->minimized);
}

// Focus changes the Shell signalled before observing began may still wait on the event loop;
// they are history, not activations.
TEST_F(GnomeWindows, FocusChangesFromBeforeObservingAreNotReported) {
  ASSERT_TRUE(system.activateApplication(first));
  ASSERT_TRUE(system.activateApplication(second));
  observe();
  ASSERT_TRUE(system.activateApplication(first));
  ASSERT_TRUE(waitForReports(1));
  gnome_test::deliverSignalsSentSoFar(system);
  EXPECT_EQ(pidsReported(), std::vector<pid_t>{first});
}

TEST_F(GnomeWindows, ActivationSwitchesBetweenTwoApplicationsEachTime) {
  observe();
  for (int round = 0; round < 10; ++round) {
    const pid_t target = round % 2 == 0 ? first : second;
    ASSERT_TRUE(system.activateApplication(target));
    ASSERT_TRUE(waitForReports(size_t(round) + 1)) << "round " << round;
    EXPECT_EQ(reports.back().first, target);
    EXPECT_EQ(pidsInList().front(), target) << "round " << round;
  }
}

TEST_F(GnomeWindows, RaisingAWindowBringsItForwardAndAGoneWindowIsRefused) {
  observe();
  const platform::WindowNumber firstWindow = system.processWindows(first).at(0);
  ASSERT_TRUE(system.raiseWindow(firstWindow));
  ASSERT_TRUE(waitForReports(1));
  EXPECT_EQ(reports.back(), (Report{first, firstWindow}));
  EXPECT_EQ(pidsInList().front(), first);

  ASSERT_TRUE(shell.closeWindow(first));
  EXPECT_TRUE(system.processWindows(first).empty());
  EXPECT_FALSE(system.raiseWindow(firstWindow));
  EXPECT_FALSE(system.activateApplication(first));
  EXPECT_FALSE(system.raiseWindow(platform::kNoWindow));
}

// While the extension is away the desktop hears of no focus change; once it serves again, the
// windows used last are reported in the order they were used: the one in front, the one before
// it, and as both are of one process, the last window of another one before them. Nothing when
// the front did not change (the screen was only locked).
TEST_F(GnomeWindows, ReportsWhatChangedInFrontWhileTheExtensionWasAway) {
  const pid_t both = openOneAndTwo();
  ASSERT_NE(both, 0) << shell.shellLog();
  int served = 0;
  system.observeExtension([&](const gnome::WindowSystem::ExtensionChange& change) {
    served += change.state.answering();
  });
  observe();
  const QString uuid = QString::fromLatin1(gnome::kExtensionUuid);
  ASSERT_TRUE(shell.probe().disableExtension(uuid));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return !system.extensionState().answering(); }));
  for (const char* title : {"second", "first", "two", "one"})
    ASSERT_TRUE(shell.probe().activateWindowTitled(title)) << title;
  ASSERT_TRUE(shell.probe().enableExtension(uuid));
  ASSERT_TRUE(waitForReports(3));
  const platform::WindowNumber firstWindow = system.processWindows(first).at(0);
  EXPECT_EQ(reports, (std::vector<Report>{{first, firstWindow}, {both, two}, {both, one}}));

  shell.probe().setLocked(true);
  shell.probe().setLocked(false);
  ASSERT_TRUE(shell.probe().waitUntil([&] { return served == 2; }));
  gnome_test::deliverSignalsSentSoFar(system);
  EXPECT_EQ(reports.size(), 3u);
}

}  // namespace
