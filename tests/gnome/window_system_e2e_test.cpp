// The GNOME desktop's windows and activations against a real headless GNOME Shell running the
// program's extension, with two Qt applications' windows.
#include <gtest/gtest.h>

#include <algorithm>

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
    system.observeActivations(
        [this](const platform::Activation& app) { reports.push_back(app.pid); });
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
  std::vector<pid_t> reports;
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

TEST_F(GnomeWindows, ReportsAnActivationOnlyWhenTheApplicationChanges) {
  observe();
  // The application in front when observing begins is not reported.
  ASSERT_TRUE(system.activateApplication(second));
  ASSERT_TRUE(system.activateApplication(first));
  ASSERT_TRUE(waitForReports(1));
  ASSERT_TRUE(system.activateApplication(first));
  ASSERT_TRUE(system.activateApplication(second));
  ASSERT_TRUE(waitForReports(2));
  EXPECT_EQ(reports, (std::vector<pid_t>{first, second}));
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
  EXPECT_EQ(reports, std::vector<pid_t>{first});
}

TEST_F(GnomeWindows, ActivationSwitchesBetweenTwoApplicationsEachTime) {
  observe();
  for (int round = 0; round < 10; ++round) {
    const pid_t target = round % 2 == 0 ? first : second;
    ASSERT_TRUE(system.activateApplication(target));
    ASSERT_TRUE(waitForReports(size_t(round) + 1)) << "round " << round;
    EXPECT_EQ(reports.back(), target);
    EXPECT_EQ(pidsInList().front(), target) << "round " << round;
  }
}

TEST_F(GnomeWindows, RaisingAWindowBringsItForwardAndAGoneWindowIsRefused) {
  observe();
  const platform::WindowNumber firstWindow = system.processWindows(first).at(0);
  ASSERT_TRUE(system.raiseWindow(firstWindow));
  ASSERT_TRUE(waitForReports(1));
  EXPECT_EQ(reports.back(), first);
  EXPECT_EQ(pidsInList().front(), first);

  ASSERT_TRUE(shell.closeWindow(first));
  EXPECT_TRUE(system.processWindows(first).empty());
  EXPECT_FALSE(system.raiseWindow(firstWindow));
  EXPECT_FALSE(system.activateApplication(first));
  EXPECT_FALSE(system.raiseWindow(platform::kNoWindow));
}

// While the extension is away the desktop hears of no focus change; once it serves again, the
// applications used last are reported in the order they were used, and nothing when the front
// did not change (the screen was only locked).
TEST_F(GnomeWindows, ReportsWhatChangedInFrontWhileTheExtensionWasAway) {
  const pid_t third = shell.openWindow("third");
  ASSERT_NE(third, 0) << shell.shellLog();
  int served = 0;
  system.observeExtension([&](const gnome::WindowSystem::ExtensionChange& change) {
    served += change.state.answering();
  });
  observe();
  const QString uuid = QString::fromLatin1(gnome::kExtensionUuid);
  ASSERT_TRUE(shell.probe().disableExtension(uuid));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return !system.extensionState().answering(); }));
  // The front window goes: the Shell gives the focus to the one used before it.
  ASSERT_TRUE(shell.closeWindow(third));
  ASSERT_TRUE(shell.probe().enableExtension(uuid));
  ASSERT_TRUE(waitForReports(2));
  EXPECT_EQ(reports, (std::vector<pid_t>{first, second}));

  shell.probe().setLocked(true);
  shell.probe().setLocked(false);
  ASSERT_TRUE(shell.probe().waitUntil([&] { return served == 2; }));
  gnome_test::deliverSignalsSentSoFar(system);
  EXPECT_EQ(reports, (std::vector<pid_t>{first, second}));
}

}  // namespace
