// The sway window system against a real headless sway, with foot windows and wtype keys. Every
// wait is on an IPC event: sway's, seen by the session, or the window system's own callbacks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>

#include "platform/keycodes/key_table.h"
#include "platform/sway/sway_window_system.h"
#include "platform/virtual_key_codes.h"
#include "tests/support/event_loop_wait.h"
#include "tests/sway/sway_session.h"

namespace {

using namespace std::chrono_literals;
using platform::ListedWindow;
using platform::WindowNumber;
using swaytest::TestWindow;
using test_support::waitUntil;

constexpr platform::Modifiers kAllModifiers =
    platform::kCtrl | platform::kAlt | platform::kSuper | platform::kShift;

class SwayDesktop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.error().empty()) << session.error(); }

  TestWindow open(const std::string& appId) {
    std::optional<TestWindow> window = session.openFoot(appId);
    EXPECT_TRUE(window) << "no window for " << appId;
    return window.value_or(TestWindow{});
  }
  TestWindow openOfServer(const std::string& appId) {
    std::optional<TestWindow> window = session.openServerWindow(appId);
    EXPECT_TRUE(window) << "no server window for " << appId;
    return window.value_or(TestWindow{});
  }

  swaytest::SwaySession session;
};

// Records the activations a window system reports.
struct Activations {
  std::vector<std::pair<pid_t, std::string>> reports;
  void observe(sway::WindowSystem& windows) {
    windows.observeActivations([this](const platform::Activation& app) {
      reports.emplace_back(app.pid, app.localizedName.value_or("(none)"));
    });
  }
  bool waitForCount(size_t count) {
    return waitUntil([&] { return reports.size() >= count; });
  }
};

// A registered combination and how often it was pressed.
struct CountedHotKey {
  int presses = 0;
  uint64_t id = 0;
  platform::HotKeyRegistration registerOn(sway::WindowSystem& windows, uint32_t keyCode,
                                          platform::Modifiers modifiers = platform::kCtrl) {
    platform::HotKeyRegistration registration =
        windows.registerHotKey({keyCode, modifiers}, [this] { ++presses; });
    id = registration.id;
    return registration;
  }
};

// ---- Windows --------------------------------------------------------------------------------

TEST_F(SwayDesktop, ListsEveryWindowWithItsProcessFocusedFirst) {
  const TestWindow a = open("A");
  const TestWindow b = open("B");
  sway::WindowSystem windows(session.socketPath());
  EXPECT_EQ(windows.windowList(),
            (std::vector<ListedWindow>{{b.pid, b.conId, 0, true}, {a.pid, a.conId, 0, true}}));
  EXPECT_EQ(windows.processWindows(a.pid), std::vector<WindowNumber>{a.conId});
  EXPECT_TRUE(windows.processWindows(getpid()).empty());

  ASSERT_TRUE(session.focus(a.conId));
  EXPECT_EQ(windows.windowList().front(), (ListedWindow{a.pid, a.conId, 0, true}));

  ASSERT_EQ(session.command("[con_id=" + std::to_string(b.conId) + "] move scratchpad"), "");
  EXPECT_EQ(windows.windowList(),
            (std::vector<ListedWindow>{{a.pid, a.conId, 0, true}, {b.pid, b.conId, 0, false}}));
}

TEST_F(SwayDesktop, OrdersWindowsAcrossWorkspacesByWhenTheyLastHadTheFocus) {
  sway::WindowSystem windows(session.socketPath());
  Activations activations;
  activations.observe(windows);
  const TestWindow first = openOfServer("S1");
  const TestWindow a = open("A");
  ASSERT_EQ(session.command("workspace 2"), "");
  const TestWindow second = openOfServer("S2");
  ASSERT_TRUE(session.focus(a.conId));
  // The window system has seen every focus change once it reports the last.
  ASSERT_TRUE(waitUntil(
      [&] { return !activations.reports.empty() && activations.reports.back().first == a.pid; }));
  // The tree alone would put S1 before S2: it is on the workspace that has the focus.
  EXPECT_EQ(windows.processWindows(first.pid),
            (std::vector<WindowNumber>{second.conId, first.conId}));
  EXPECT_TRUE(windows.activateApplication(first.pid));
  EXPECT_TRUE(session.waitForWindowEvent("focus", second.conId));
}

TEST_F(SwayDesktop, ReportsAnActivationOnlyWhenTheFocusedProcessChanges) {
  const TestWindow s1 = openOfServer("S1");
  const TestWindow s2 = openOfServer("S2");
  const TestWindow b = open("B");
  sway::WindowSystem windows(session.socketPath());
  Activations activations;
  activations.observe(windows);

  ASSERT_TRUE(session.focus(s1.conId));
  ASSERT_TRUE(session.focus(s2.conId));
  ASSERT_TRUE(session.focus(b.conId));
  ASSERT_TRUE(activations.waitForCount(2));
  // B, focused when observing began, is reported only once it is activated again; S2 is another
  // window of S1's process.
  EXPECT_EQ(activations.reports,
            (std::vector<std::pair<pid_t, std::string>>{{s1.pid, "S1"}, {b.pid, "B"}}));
}

TEST_F(SwayDesktop, ActivatesTheApplicationsMostRecentlyFocusedWindow) {
  const TestWindow s1 = openOfServer("S1");
  const TestWindow s2 = openOfServer("S2");
  const TestWindow b = open("B");
  ASSERT_TRUE(session.focus(s1.conId));
  ASSERT_TRUE(session.focus(b.conId));
  sway::WindowSystem windows(session.socketPath());
  Activations activations;
  activations.observe(windows);

  EXPECT_TRUE(windows.activateApplication(s1.pid));
  EXPECT_TRUE(session.waitForWindowEvent("focus", s1.conId));
  ASSERT_TRUE(activations.waitForCount(1));
  EXPECT_EQ(activations.reports.front().first, s1.pid);

  EXPECT_TRUE(windows.raiseWindow(s2.conId));
  EXPECT_TRUE(session.waitForWindowEvent("focus", s2.conId));

  EXPECT_FALSE(windows.activateApplication(getpid()));
  EXPECT_FALSE(windows.raiseWindow(999999));
  EXPECT_FALSE(windows.raiseWindow(platform::kNoWindow));
}

// ---- The hot key ----------------------------------------------------------------------------

TEST_F(SwayDesktop, APressCallsTheHotKeyOnceHoweverLongItIsHeld) {
  open("A");
  sway::WindowSystem windows(session.socketPath());
  CountedHotKey w, probe;
  ASSERT_TRUE(w.registerOn(windows, vk::W).accepted());
  ASSERT_TRUE(probe.registerOn(windows, vk::E).accepted());
  // W is held past sway's repeat delay (600 ms) before E follows; E's press arrives after
  // everything W's brought.
  ASSERT_TRUE(session.type({"-M", "ctrl", "-P", "w", "-s", "1000", "-p", "w", "e", "-m", "ctrl"}));
  ASSERT_TRUE(waitUntil([&] { return probe.presses == 1; }));
  EXPECT_EQ(w.presses, 1);
}

// Every key the recorder takes (the key table's keys but the modifiers) is one sway binds.
TEST_F(SwayDesktop, SwayTakesEveryKeyTheRecorderTakes) {
  sway::WindowSystem windows(session.socketPath());
  for (const keycodes::Key& key : keycodes::keys()) {
    if (key.modifier)
      continue;
    const platform::HotKeyRegistration registration =
        windows.registerHotKey({key.code, kAllModifiers}, [] {});
    EXPECT_TRUE(registration.accepted()) << key.symbolName << ": " << registration.refusal;
    windows.unregisterHotKey(registration.id);
  }
}

// The ISO keyboard's extra key and Num Lock, which the recorder takes as the Mac keypad's Clear,
// are bound by their symbols: wtype types each symbol, from a keymap of its own.
TEST_F(SwayDesktop, TheIsoKeyAndNumLockFireTheirHotKeys) {
  sway::WindowSystem windows(session.socketPath());
  CountedHotKey iso, numLock, probe;
  ASSERT_TRUE(iso.registerOn(windows, vk::IsoSection).accepted());
  ASSERT_TRUE(numLock.registerOn(windows, vk::KeypadClear).accepted());
  ASSERT_TRUE(probe.registerOn(windows, vk::E).accepted());
  ASSERT_TRUE(session.type({"-M", "ctrl", "-k", "less", "-k", "Num_Lock", "e", "-m", "ctrl"}));
  ASSERT_TRUE(waitUntil([&] { return probe.presses == 1; }));
  EXPECT_EQ(iso.presses, 1);
  EXPECT_EQ(numLock.presses, 1);
}

struct Refused {
  const char* name;
  platform::KeyCombination combination;
  const char* reason;
  // The row's name stands for it in test names.
  friend void PrintTo(const Refused& row, std::ostream* out) { *out << row.name; }
};

class SwayRefusedHotKey : public SwayDesktop, public ::testing::WithParamInterface<Refused> {};

TEST_P(SwayRefusedHotKey, IsRefusedWithTheReasonAndBindsNothing) {
  sway::WindowSystem windows(session.socketPath());
  CountedHotKey held;
  ASSERT_TRUE(held.registerOn(windows, vk::W).accepted());
  const platform::HotKeyRegistration refused =
      windows.registerHotKey(GetParam().combination, [] {});
  EXPECT_FALSE(refused.accepted());
  EXPECT_EQ(refused.refusal, GetParam().reason);
  // The refusal did not touch the registration already held.
  windows.unregisterHotKey(refused.id);
  EXPECT_EQ(session.command("unbindsym --no-repeat Ctrl+w"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, SwayRefusedHotKey,
    ::testing::Values(
        Refused{"PlainKey", {vk::Q, {}}, "a shortcut needs Ctrl, Alt or Super"},
        Refused{"ShiftOnly", {vk::Q, platform::kShift}, "a shortcut needs Ctrl, Alt or Super"},
        Refused{"NoSuchKey", {vk::Function, platform::kCtrl}, "the keyboard has no such key"},
        Refused{"HeldAlready", {vk::W, platform::kCtrl}, "the program holds it already"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwayDesktop, AnUnregisteredHotKeyIsUnboundAndCalledNoMore) {
  open("A");
  sway::WindowSystem windows(session.socketPath());
  CountedHotKey w, probe;
  ASSERT_TRUE(w.registerOn(windows, vk::W).accepted());
  ASSERT_TRUE(probe.registerOn(windows, vk::E).accepted());
  windows.unregisterHotKey(w.id);
  windows.unregisterHotKey(w.id);  // twice: ignored
  ASSERT_TRUE(session.type({"-M", "ctrl", "w", "e", "-m", "ctrl"}));
  ASSERT_TRUE(waitUntil([&] { return probe.presses == 1; }));
  EXPECT_EQ(w.presses, 0);
  EXPECT_NE(session.command("unbindsym --no-repeat Ctrl+w"), "");
}

TEST_F(SwayDesktop, GoingAwayUnbindsEveryHotKey) {
  {
    sway::WindowSystem windows(session.socketPath());
    CountedHotKey w, q;
    ASSERT_TRUE(w.registerOn(windows, vk::W).accepted());
    ASSERT_TRUE(q.registerOn(windows, vk::Q, platform::kAlt).accepted());
  }
  EXPECT_NE(session.command("unbindsym --no-repeat Ctrl+w"), "");
  EXPECT_NE(session.command("unbindsym --no-repeat Mod1+q"), "");
}

TEST_F(SwayDesktop, OtherNopBindingsAndAnotherCopyDoNotReachTheCallbacks) {
  open("A");
  sway::WindowSystem one(session.socketPath());
  sway::WindowSystem two(session.socketPath());
  CountedHotKey w, e;
  ASSERT_TRUE(w.registerOn(one, vk::W).accepted());
  ASSERT_TRUE(e.registerOn(two, vk::E).accepted());
  // A binding of the user's, and one that looks like an earlier run's with the same number.
  ASSERT_EQ(session.command("bindsym Ctrl+q nop pendulumware-0000000000000000-1; "
                            "bindsym Ctrl+t nop 1"),
            "");
  ASSERT_TRUE(session.type({"-M", "ctrl", "q", "t", "w", "e", "-m", "ctrl"}));
  ASSERT_TRUE(waitUntil([&] { return w.presses == 1 && e.presses == 1; }));
  // Either copy has seen every binding event up to the one meant for it, and the later events
  // of the other copy come with no press.
  EXPECT_EQ(w.presses, 1);
  EXPECT_EQ(e.presses, 1);
}

TEST_F(SwayDesktop, HotKeysAreBoundAgainWhenSwayReloadsItsConfiguration) {
  const TestWindow a = open("A");
  open("B");
  sway::WindowSystem windows(session.socketPath());
  Activations activations;
  activations.observe(windows);
  CountedHotKey w, probe;
  ASSERT_TRUE(w.registerOn(windows, vk::W).accepted());
  ASSERT_TRUE(probe.registerOn(windows, vk::E).accepted());

  ASSERT_EQ(session.command("reload"), "");
  ASSERT_TRUE(session.focus(a.conId));
  // The window system handled the reload before this later event.
  ASSERT_TRUE(activations.waitForCount(1));
  ASSERT_TRUE(session.type({"-M", "ctrl", "w", "e", "-m", "ctrl"}));
  ASSERT_TRUE(waitUntil([&] { return probe.presses == 1; }));
  EXPECT_EQ(w.presses, 1);
}

// ---- A sway that goes ------------------------------------------------------------------------

TEST_F(SwayDesktop, AVanishedSwayGivesHandledFailuresAndOneLineOnStderr) {
  const TestWindow a = open("A");
  sway::WindowSystem windows(session.socketPath());
  Activations activations;
  activations.observe(windows);
  CountedHotKey w;
  ASSERT_TRUE(w.registerOn(windows, vk::W).accepted());
  ASSERT_FALSE(windows.windowList().empty());

  session.stopSway();
  testing::internal::CaptureStderr();
  // The end of the event stream is already there to read.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(windows.windowList().empty());
  EXPECT_TRUE(windows.processWindows(a.pid).empty());
  EXPECT_FALSE(windows.raiseWindow(a.conId));
  EXPECT_FALSE(windows.activateApplication(a.pid));
  CountedHotKey q;
  EXPECT_FALSE(q.registerOn(windows, vk::Q).accepted());
  windows.unregisterHotKey(w.id);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_TRUE(activations.reports.empty());
}

TEST_F(SwayDesktop, AFrozenSwayCostsOneDeadlineACallAndIsUsedAgainOnceItAnswers) {
  const TestWindow a = open("A");
  // Long enough for a sway that runs to answer on a loaded machine: the deadline is all the
  // window system gives it.
  constexpr auto kDeadline = 1s;
  sway::WindowSystem windows(session.socketPath(), kDeadline);
  session.freezeSway();
  testing::internal::CaptureStderr();
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(windows.windowList().empty());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2 * kDeadline);
  testing::internal::GetCapturedStderr();
  session.thawSway();
  // Once sway answers again (the session's own request, with its own patience), the window
  // system's next call reaches it.
  ASSERT_TRUE(session.tree());
  EXPECT_EQ(windows.windowList(), (std::vector<ListedWindow>{{a.pid, a.conId, 0, true}}));
}

}  // namespace
