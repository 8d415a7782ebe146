// The toplevel bookkeeping on its own, fed `done` batches as the compositor's connection feeds
// it: stand-in process identities, the activation order and the activation reports.

#include "platform/wlroots/toplevel_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ProcessId;
using platform::WindowNumber;
using testing::ElementsAre;
using testing::IsEmpty;
using wlroots::ToplevelFacts;
using wlroots::ToplevelList;

ToplevelFacts app(const std::string& appId, bool activated = false) {
  return {.appId = appId, .title = appId, .activated = activated, .minimized = false};
}

ProcessId pidOf(const ToplevelList& list, WindowNumber window) {
  for (const auto& listed : list.windowList()) {
    if (listed.window == window)
      return listed.pid;
  }
  return 0;
}

std::vector<WindowNumber> order(const ToplevelList& list) {
  std::vector<WindowNumber> windows;
  for (const auto& listed : list.windowList())
    windows.push_back(listed.window);
  return windows;
}

TEST(WlrootsToplevelList, AnApplicationIsItsAppIdUnderOneStandIn) {
  ToplevelList list;
  list.update(1, app("A"));
  list.update(2, app("B"));
  list.update(3, app("A"));
  EXPECT_EQ(pidOf(list, 1), pidOf(list, 3));
  EXPECT_NE(pidOf(list, 1), pidOf(list, 2));
  EXPECT_GE(pidOf(list, 1), wlroots::kFirstStandInPid);
  EXPECT_THAT(list.processWindows(pidOf(list, 1)), testing::UnorderedElementsAre(1u, 3u));

  // The stand-in outlives the application's windows, for as long as the connection lasts.
  const ProcessId a = pidOf(list, 1);
  list.remove(1);
  list.remove(3);
  EXPECT_THAT(list.processWindows(a), IsEmpty());
  list.update(4, app("A"));
  EXPECT_EQ(pidOf(list, 4), a);

  // A new app_id moves the window to that application.
  list.update(4, app("B"));
  EXPECT_EQ(pidOf(list, 4), pidOf(list, 2));

  // The stand-in of an app_id, looked up without handing one out.
  EXPECT_EQ(list.standInOf("A"), a);
  EXPECT_EQ(list.standInOf("B"), pidOf(list, 2));
  EXPECT_FALSE(list.standInOf("C"));
  EXPECT_FALSE(list.standInOf("C")) << "asking made none";
}

TEST(WlrootsToplevelList, AWindowWithoutAnAppIdIsAnApplicationOfItsOwn) {
  ToplevelList list;
  list.update(1, ToplevelFacts{});
  list.update(2, ToplevelFacts{.appId = "", .title = "t", .activated = false, .minimized = false});
  list.update(3, ToplevelFacts{});
  EXPECT_NE(pidOf(list, 1), pidOf(list, 2));
  EXPECT_NE(pidOf(list, 1), pidOf(list, 3));
  EXPECT_NE(pidOf(list, 2), pidOf(list, 3));
  // Its identity holds while it names none.
  const ProcessId first = pidOf(list, 1);
  list.update(1, ToplevelFacts{.appId = std::nullopt, .title = "renamed"});
  EXPECT_EQ(pidOf(list, 1), first);
}

TEST(WlrootsToplevelList, OrdersByActivationWithNeverActivatedWindowsLast) {
  ToplevelList list;
  list.update(1, app("A", true));
  list.update(2, app("B"));  // never activated: after the activated ones
  list.update(3, app("C"));  // newer than 2: before it
  EXPECT_THAT(order(list), ElementsAre(1u, 3u, 2u));
  list.update(1, app("A", false));
  list.update(2, app("B", true));
  EXPECT_THAT(order(list), ElementsAre(2u, 1u, 3u));
  list.update(4, app("D"));  // after every window that has been activated once
  EXPECT_THAT(order(list), ElementsAre(2u, 1u, 4u, 3u));
  list.remove(1);
  EXPECT_THAT(order(list), ElementsAre(2u, 4u, 3u));
}

TEST(WlrootsToplevelList, MinimisedWindowsAreListedOffScreen) {
  ToplevelList list;
  list.update(1, ToplevelFacts{.appId = "A", .title = "", .activated = false, .minimized = true});
  list.update(2, app("A"));
  ASSERT_EQ(list.windowList().size(), 2u);
  EXPECT_FALSE(list.windowList()[1].onScreen);
  EXPECT_TRUE(list.windowList()[0].onScreen);
}

TEST(WlrootsToplevelList, RaisingWithinAnApplicationLeavesOtherApplicationsInPlace) {
  ToplevelList list;
  for (const auto& [window, name] :
       {std::pair{5u, "A"}, {4u, "C"}, {3u, "A"}, {2u, "B"}, {1u, "A"}})
    list.update(window, app(name, true));
  ASSERT_THAT(order(list), ElementsAre(1u, 2u, 3u, 4u, 5u));  // A B A C A
  list.raiseWithinApplication(5);
  EXPECT_THAT(order(list), ElementsAre(5u, 2u, 1u, 4u, 3u));
  list.raiseWithinApplication(99);  // not a window: nothing moves
  EXPECT_THAT(order(list), ElementsAre(5u, 2u, 1u, 4u, 3u));
}

// Each report as "application/window".
std::vector<std::string> reports(ToplevelList& list) {
  std::vector<std::string> names;
  for (const auto& report : list.takeActivations())
    names.push_back(report.localizedName.value_or("(none)") + "/" + std::to_string(report.window));
  return names;
}

TEST(WlrootsToplevelList, ReportsEachChangeOfTheActivatedWindowOnceWithItsNumber) {
  ToplevelList list;
  list.update(1, app("A", true));
  list.update(2, app("A"));
  list.update(3, app("B"));
  EXPECT_THAT(reports(list), ElementsAre("A/1"));
  EXPECT_THAT(reports(list), IsEmpty());

  // Another window of A, then B, and A's first again, in one read: each, in order.
  list.update(1, app("A"));
  list.update(2, app("A", true));
  list.update(2, app("A"));
  list.update(3, app("B", true));
  list.update(3, app("B"));
  list.update(1, app("A", true));
  EXPECT_THAT(reports(list), ElementsAre("A/2", "B/3", "A/1"));
  // The same window's later batches (a new title) are no change.
  list.update(1, ToplevelFacts{.appId = "A", .title = "renamed", .activated = true});
  EXPECT_THAT(reports(list), IsEmpty());

  // A moment with nothing activated changes nothing: the same window back is no change.
  list.update(1, app("A"));
  list.update(1, app("A", true));
  EXPECT_THAT(reports(list), IsEmpty());

  // The activated window taking another app_id is a change of application.
  list.update(1, app("C", true));
  EXPECT_THAT(reports(list), ElementsAre("C/1"));

  // The front window closing, then another window of its application activated: a change.
  list.remove(1);
  list.update(4, app("C", true));
  EXPECT_THAT(reports(list), ElementsAre("C/4"));
}

TEST(WlrootsToplevelList, ForgetsOnlyApplicationsWithoutWindowsWhenTooManyAreKnown) {
  ToplevelList list;
  list.update(1, app("kept"));
  list.update(2, app("gone"));
  const ProcessId kept = pidOf(list, 1);
  const ProcessId gone = pidOf(list, 2);
  list.remove(2);
  for (WindowNumber w = 10; w < 10 + ToplevelList::kRememberedApplications; ++w) {
    list.update(w, app("app" + std::to_string(w)));
    list.remove(w);
  }
  list.update(3, app("kept"));
  EXPECT_EQ(pidOf(list, 3), kept);
  list.update(4, app("gone"));
  EXPECT_NE(pidOf(list, 4), gone);
  EXPECT_NE(pidOf(list, 4), kept);
}

TEST(WlrootsToplevelList, ClearingForgetsTheWindowsAndTheFrontApplication) {
  ToplevelList list;
  list.update(1, app("A", true));
  list.clear();
  EXPECT_THAT(list.windowList(), IsEmpty());
  EXPECT_THAT(list.takeActivations(), IsEmpty());
  list.update(1, app("A", true));
  EXPECT_THAT(reports(list), ElementsAre("A/1"));
}

}  // namespace
