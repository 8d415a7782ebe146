// The wlroots window system against real compositors, each headless and driven through the
// foreign-toplevel protocol alone, with foot windows: sway, and phoc, which has no IPC of its
// own and differs in its habits (it shows one window at a time, maximised). Every wait is on the
// compositor's events.

#include "platform/wlroots/window_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/wlroots/toplevel_list.h"
#include "tests/support/event_loop_wait.h"
#include "tests/wlroots/headless_compositor.h"
#include "tests/wlroots/toplevel_probe.h"

namespace {

using platform::ProcessId;
using platform::WindowNumber;
using testing::ElementsAre;
using testing::IsEmpty;

class WlrootsWindowSystem : public testing::TestWithParam<wlroots_test::Compositor> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(compositor.started()) << compositor.failure();
    std::string failure;
    windows = wlroots::WindowSystem::connect(compositor.display(), failure);
    ASSERT_TRUE(windows) << failure;
    windows->observeActivations(
        [this](const platform::Activation& application) { reports.push_back(application); });
  }

  // Opens a window of an application that is not in front, and waits until the compositor
  // has put it there and the window system has reported it; the application's stand-in.
  ProcessId openFrontWindow(const std::string& appId, const std::string& title = {}) {
    const size_t before = reports.size();
    EXPECT_TRUE(compositor.openWindow(appId, title));
    const bool reported = test_support::waitUntil([&] { return reports.size() > before; });
    EXPECT_TRUE(reported) << "no activation reported for the new window of " << appId;
    if (!reported)
      return 0;
    EXPECT_EQ(reports.back().localizedName, appId);
    return reports.back().pid;
  }

  // The windows front to back, as (application, window) pairs.
  std::vector<std::pair<ProcessId, WindowNumber>> order() {
    std::vector<std::pair<ProcessId, WindowNumber>> pairs;
    for (const auto& listed : windows->windowList())
      pairs.emplace_back(listed.pid, listed.window);
    return pairs;
  }

  WindowNumber onlyWindowOf(ProcessId pid) {
    const auto list = windows->processWindows(pid);
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? platform::kNoWindow : list.front();
  }

  // Reports the activation of `pid` and waits for it.
  bool activateAndWait(ProcessId pid) {
    const size_t before = reports.size();
    return windows->activateApplication(pid) && test_support::waitUntil([&] {
             return reports.size() > before && reports.back().pid == pid;
           });
  }

  wlroots_test::HeadlessCompositor compositor{GetParam()};
  std::unique_ptr<wlroots::WindowSystem> windows;
  std::vector<platform::Activation> reports;
};

TEST_P(WlrootsWindowSystem, ListsEveryToplevelUnderItsApplicationsStandIn) {
  const ProcessId a = openFrontWindow("A", "A1");
  const ProcessId b = openFrontWindow("B");
  ASSERT_NE(a, b);
  EXPECT_GE(a, wlroots::kFirstStandInPid);
  EXPECT_GE(b, wlroots::kFirstStandInPid);
  // A second window of A: the same stand-in.
  ASSERT_TRUE(compositor.openWindow("A", "A2"));
  ASSERT_TRUE(test_support::waitUntil([&] { return windows->processWindows(a).size() == 2; }));

  const auto list = windows->windowList();
  ASSERT_EQ(list.size(), 3u);
  for (const auto& listed : list) {
    EXPECT_EQ(listed.layer, 0);
    EXPECT_TRUE(listed.onScreen);
    EXPECT_TRUE(listed.pid == a || listed.pid == b);
  }
  EXPECT_EQ(windows->processWindows(b).size(), 1u);

  // A window system that connects now finds the same windows, under stand-ins of its own.
  std::string failure;
  const auto late = wlroots::WindowSystem::connect(compositor.display(), failure);
  ASSERT_TRUE(late) << failure;
  ASSERT_EQ(late->windowList().size(), 3u);
  const ProcessId lateA = late->windowList().front().pid;  // A2 is activated
  EXPECT_EQ(late->processWindows(lateA).size(), 2u);
}

TEST_P(WlrootsWindowSystem, OrdersWindowsByTheirLatestActivation) {
  const ProcessId a = openFrontWindow("A");
  const ProcessId b = openFrontWindow("B");
  const ProcessId c = openFrontWindow("C");
  const WindowNumber wa = onlyWindowOf(a), wb = onlyWindowOf(b), wc = onlyWindowOf(c);
  EXPECT_THAT(order(), ElementsAre(std::pair(c, wc), std::pair(b, wb), std::pair(a, wa)));

  ASSERT_TRUE(activateAndWait(a));
  EXPECT_THAT(order(), ElementsAre(std::pair(a, wa), std::pair(c, wc), std::pair(b, wb)));
  ASSERT_TRUE(activateAndWait(b));
  EXPECT_THAT(order(), ElementsAre(std::pair(b, wb), std::pair(a, wa), std::pair(c, wc)));
}

TEST_P(WlrootsWindowSystem, ActivatingAnApplicationActivatesItsFrontWindow) {
  const ProcessId a = openFrontWindow("A", "A1");
  ASSERT_TRUE(compositor.openWindow("A", "A2"));
  ASSERT_TRUE(test_support::waitUntil([&] { return windows->processWindows(a).size() == 2; }));
  openFrontWindow("B");
  wlroots_test::ToplevelProbe probe(compositor.display());
  ASSERT_TRUE(probe.connected()) << probe.failure();
  ASSERT_EQ(probe.activatedTitle(), "B");

  ASSERT_TRUE(activateAndWait(a));
  EXPECT_TRUE(probe.waitUntilActivated("A2"));  // the one activated last
  EXPECT_EQ(reports.back().localizedName, "A");
}

TEST_P(WlrootsWindowSystem, ReportsEveryChangeOfTheActivatedWindowWithItsNumber) {
  const ProcessId a = openFrontWindow("A", "A1");
  const WindowNumber a1 = onlyWindowOf(a);
  const ProcessId b = openFrontWindow("B");
  // A2 opens in front of B: a change of application.
  const ProcessId a2Owner = openFrontWindow("A", "A2");
  ASSERT_EQ(a2Owner, a);
  ASSERT_EQ(reports.size(), 3u);
  const WindowNumber a2 = reports.back().window;
  EXPECT_NE(a2, a1);
  EXPECT_EQ(windows->processWindows(a).front(), a2);
  wlroots_test::ToplevelProbe probe(compositor.display());
  ASSERT_TRUE(probe.connected()) << probe.failure();

  // Another window of the front application: reported, with its number.
  ASSERT_TRUE(windows->activateWindow(a1));
  ASSERT_TRUE(test_support::waitUntil([&] { return reports.size() == 4; }));
  EXPECT_EQ(reports.back().pid, a);
  EXPECT_EQ(reports.back().window, a1);
  EXPECT_EQ(reports.back().localizedName, "A");
  EXPECT_EQ(windows->processWindows(a).front(), a1);
  ASSERT_TRUE(windows->activateWindow(a2));
  ASSERT_TRUE(test_support::waitUntil([&] { return reports.size() == 5; }));
  EXPECT_EQ(reports.back().window, a2);
  // Then B's window; nothing in between.
  ASSERT_TRUE(activateAndWait(b));
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(reports.back().window, onlyWindowOf(b));
  EXPECT_TRUE(probe.waitUntilActivated("B"));
}

TEST_P(WlrootsWindowSystem, AClosedWindowLeavesTheListAndItsApplicationWithIt) {
  const ProcessId a = openFrontWindow("A");
  const ProcessId b = openFrontWindow("B");
  const WindowNumber wb = onlyWindowOf(b);

  compositor.closeWindow("B");
  ASSERT_TRUE(test_support::waitUntil([&] { return windows->windowList().size() == 1; }));
  EXPECT_EQ(windows->windowList().front().pid, a);
  EXPECT_THAT(windows->processWindows(b), IsEmpty());
  EXPECT_FALSE(windows->raiseWindow(wb));
  EXPECT_FALSE(windows->activateApplication(b));
  // The compositor gives the focus back to A.
  EXPECT_TRUE(test_support::waitUntil([&] { return reports.back().pid == a; }));
}

TEST_P(WlrootsWindowSystem, AVanishedCompositorLeavesNothingToListOrActivate) {
  const ProcessId a = openFrontWindow("A");
  const WindowNumber wa = onlyWindowOf(a);
  const size_t reportsBefore = reports.size();

  compositor.kill();
  ASSERT_TRUE(test_support::waitUntil([&] { return windows->windowList().empty(); }));
  EXPECT_THAT(windows->processWindows(a), IsEmpty());
  EXPECT_FALSE(windows->raiseWindow(wa));
  EXPECT_FALSE(windows->activateApplication(a));
  EXPECT_EQ(reports.size(), reportsBefore);

  std::string failure;
  EXPECT_FALSE(wlroots::WindowSystem::connect(compositor.display(), failure));
  EXPECT_THAT(failure, testing::HasSubstr(compositor.display()));
}

INSTANTIATE_TEST_SUITE_P(On, WlrootsWindowSystem,
                         testing::Values(wlroots_test::Compositor::Sway,
                                         wlroots_test::Compositor::Phoc),
                         [](const auto& info) { return wlroots_test::nameOf(info.param); });

}  // namespace
