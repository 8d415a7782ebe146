// The sway window system against a real headless sway, with foot windows and wtype keys. Every
// wait is on an IPC event: sway's, seen by the session, or the window system's own callbacks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>

#include "platform/keycodes/key_table.h"
#include "platform/sway/window_system.h"
#include "platform/virtual_key_codes.h"
#include "tests/e2e/temp_folder.h"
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

// One activation as a window system reports it.
struct Report {
  pid_t pid = 0;
  std::string name;
  WindowNumber window = platform::kNoWindow;
  friend bool operator==(const Report&, const Report&) = default;
  friend void PrintTo(const Report& r, std::ostream* out) {
    *out << "{" << r.pid << ", " << r.name << ", " << r.window << "}";
  }
};

// Records the activations a window system reports.
struct Activations {
  std::vector<Report> reports;
  void observe(sway::WindowSystem& windows) {
    windows.observeActivations([this](const platform::Activation& app) {
      reports.push_back({app.pid, app.localizedName.value_or("(none)"), app.window});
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
  // Another change of a window (a new title, a mark) keeps its place.
  ASSERT_EQ(session.command("[con_id=" + std::to_string(second.conId) + "] mark --add seen"), "");
  ASSERT_TRUE(session.focus(a.conId));
  // The window system has seen every change once it reports the last focus.
  ASSERT_TRUE(waitUntil(
      [&] { return !activations.reports.empty() && activations.reports.back().pid == a.pid; }));
  // The tree alone would put S1 before S2: it is on the workspace that has the focus.
  EXPECT_EQ(windows.processWindows(first.pid),
            (std::vector<WindowNumber>{second.conId, first.conId}));
  EXPECT_TRUE(windows.activateApplication(first.pid));
  EXPECT_TRUE(session.waitForWindowEvent("focus", second.conId));
}

TEST_F(SwayDesktop, ReportsEveryFocusOfAnotherWindowWithTheWindow) {
  const TestWindow s1 = openOfServer("S1");
  const TestWindow s2 = openOfServer("S2");
  const TestWindow b = open("B");
  sway::WindowSystem windows(session.socketPath());
  Activations activations;
  activations.observe(windows);

  ASSERT_TRUE(session.focus(s1.conId));
  ASSERT_TRUE(session.focus(s2.conId));
  ASSERT_TRUE(session.focus(b.conId));
  // Focused again from a workspace of its own: the same window, no new activation.
  ASSERT_EQ(session.command("workspace 2"), "");
  ASSERT_EQ(session.command("workspace 1"), "");
  ASSERT_TRUE(session.waitForWindowEvent("focus", b.conId));
  ASSERT_TRUE(session.focus(s1.conId));
  ASSERT_TRUE(activations.waitForCount(4));
  // B, focused when observing began, is reported only once it is focused again; S2 is another
  // window of S1's process, and counts as any other.
  EXPECT_EQ(activations.reports, (std::vector<Report>{{s1.pid, "S1", s1.conId},
                                                      {s2.pid, "S2", s2.conId},
                                                      {b.pid, "B", b.conId},
                                                      {s1.pid, "S1", s1.conId}}));
}

// sway minimises nothing: a window in the scratchpad is the nearest to it, and comes out.
TEST_F(SwayDesktop, ActivatesAWindowOnAnotherWorkspaceOrInTheScratchpad) {
  const TestWindow s1 = openOfServer("S1");
  const TestWindow s2 = openOfServer("S2");
  const TestWindow b = open("B");
  ASSERT_EQ(session.command("[con_id=" + std::to_string(s1.conId) + "] move workspace 2"), "");
  ASSERT_EQ(session.command("[con_id=" + std::to_string(s2.conId) + "] move scratchpad"), "");
  sway::WindowSystem windows(session.socketPath());
  Activations activations;
  activations.observe(windows);

  // A window of an application with another window on the workspace shown, and on a workspace
  // not shown: exactly that window, and its workspace is shown.
  EXPECT_TRUE(windows.activateWindow(s1.conId));
  ASSERT_TRUE(session.waitForWindowEvent("focus", s1.conId));
  const auto shown = [&](WindowNumber window) {
    for (const ListedWindow& listed : windows.windowList()) {
      if (listed.window == window)
        return listed.onScreen;
    }
    return false;
  };
  EXPECT_TRUE(shown(s1.conId));
  EXPECT_FALSE(shown(b.conId));

  EXPECT_FALSE(shown(s2.conId));
  EXPECT_TRUE(windows.activateWindow(s2.conId));
  ASSERT_TRUE(session.waitForWindowEvent("focus", s2.conId));
  EXPECT_TRUE(shown(s2.conId));
  ASSERT_TRUE(activations.waitForCount(2));
  EXPECT_EQ(activations.reports,
            (std::vector<Report>{{s1.pid, "S1", s1.conId}, {s2.pid, "S2", s2.conId}}));
  EXPECT_EQ(windows.windowList().front().window, s2.conId);

  ASSERT_EQ(session.command("[con_id=" + std::to_string(b.conId) + "] kill"), "");
  ASSERT_TRUE(session.waitForWindowEvent("close", b.conId));
  EXPECT_FALSE(windows.activateWindow(b.conId));
  EXPECT_FALSE(windows.activateWindow(platform::kNoWindow));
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
  EXPECT_EQ(activations.reports.front().pid, s1.pid);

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
  EXPECT_EQ(session.command("unbindsym --no-repeat Group1+Ctrl+w"), "");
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
  EXPECT_NE(session.command("unbindsym --no-repeat Group1+Ctrl+w"), "");
}

TEST_F(SwayDesktop, GoingAwayUnbindsEveryHotKey) {
  {
    sway::WindowSystem windows(session.socketPath());
    CountedHotKey w, q;
    ASSERT_TRUE(w.registerOn(windows, vk::W).accepted());
    ASSERT_TRUE(q.registerOn(windows, vk::Q, platform::kAlt).accepted());
  }
  EXPECT_NE(session.command("unbindsym --no-repeat Group1+Ctrl+w"), "");
  EXPECT_NE(session.command("unbindsym --no-repeat Group1+Mod1+q"), "");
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

// ---- Presses sway carries out ----------------------------------------------------------------

// The binding focuses the window the next switch goes to by itself, and such a press does not
// reach the callback; a press with nothing to go to does.
TEST_F(SwayDesktop, TheBindingFocusesTheWindowTheNextSwitchGoesTo) {
  const TestWindow s1 = openOfServer("S1");
  const TestWindow s2 = openOfServer("S2");
  const TestWindow b = open("B");
  const TestWindow c = open("C");
  sway::WindowSystem windows(session.socketPath());
  Activations activations;
  activations.observe(windows);
  CountedHotKey w, probe;
  ASSERT_TRUE(w.registerOn(windows, vk::W).accepted());
  ASSERT_TRUE(probe.registerOn(windows, vk::E).accepted());
  // The window system has seen the focus change once it reports it.
  const auto focus = [&](const TestWindow& window) {
    return session.focus(window.conId) && waitUntil([&] {
             return !activations.reports.empty() &&
                    activations.reports.back().window == window.conId;
           });
  };
  const auto press = [&](const std::optional<TestWindow>& focused) {
    const int probed = probe.presses;
    return session.type({"-M", "ctrl", "w", "e", "-m", "ctrl"}) &&
           (!focused || session.waitForWindowEvent("focus", focused->conId)) &&
           waitUntil([&] { return probe.presses > probed; });
  };
  const auto boundTo = [&](WindowNumber window) {
    return session.waitForTick("-" + std::to_string(window));
  };

  ASSERT_TRUE(press(std::nullopt));
  EXPECT_EQ(w.presses, 1) << "nothing to go to: the press is the callback's";

  // Between windows, the window itself.
  windows.prepareNextSwitch(platform::SwitchTarget{s1.pid, s1.conId});
  ASSERT_TRUE(boundTo(s1.conId));
  ASSERT_TRUE(press(s1));
  EXPECT_EQ(w.presses, 1);

  // Between applications, the one the application had in front last.
  ASSERT_TRUE(focus(s2));
  ASSERT_TRUE(focus(b));
  windows.prepareNextSwitch(platform::SwitchTarget{s2.pid, platform::kNoWindow});
  ASSERT_TRUE(boundTo(s2.conId));
  ASSERT_TRUE(press(s2));

  // A window gone is the application's first window again.
  ASSERT_TRUE(focus(b));
  windows.prepareNextSwitch(platform::SwitchTarget{s1.pid, s1.conId});
  ASSERT_TRUE(boundTo(s1.conId));
  ASSERT_EQ(session.command("[con_id=" + std::to_string(s1.conId) + "] kill"), "");
  // The window system has seen the close once it reports a later focus.
  ASSERT_TRUE(session.waitForWindowEvent("close", s1.conId));
  ASSERT_TRUE(focus(c));
  ASSERT_TRUE(boundTo(s2.conId));
  ASSERT_TRUE(press(s2));
  EXPECT_EQ(w.presses, 1);

  // While the recorder records, every press is the callback's.
  windows.setServingPresses(false);
  ASSERT_TRUE(boundTo(platform::kNoWindow));
  ASSERT_TRUE(press(std::nullopt));
  EXPECT_EQ(w.presses, 2);
  EXPECT_EQ(windows.windowList().front().window, s2.conId);
}

// ---- The user's own bindings ----------------------------------------------------------------

// A configuration that binds Control+W itself, and Control+E in a mode of its own only.
const char kUsersBindings[] =
    "bindsym ctrl+w nop mine\n"
    "mode \"resize\" {\n"
    "  bindsym ctrl+e nop resize-e\n"
    "}\n";

class SwayWithUsersBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.error().empty()) << session.error();
    ASSERT_TRUE(session.holdKeyboard());
  }
  // The bindings a press of Control with `keys` runs.
  std::optional<std::vector<std::string>> bindingsRunByCtrl(const std::string& keys) {
    std::vector<std::string> typed = {"-M", "ctrl"};
    for (const char key : keys)
      typed.insert(typed.end(), {"-k", std::string(1, key)});
    typed.insert(typed.end(), {"-m", "ctrl"});
    if (!session.type(typed))
      return std::nullopt;
    return session.bindingsRunBeforeBarrier();
  }

  swaytest::SwaySession session{kUsersBindings};
};

using Commands = std::vector<std::string>;

TEST_F(SwayWithUsersBindings, ACombinationTheConfigurationBindsWaitsAndTheUsersBindingStays) {
  {
    sway::WindowSystem windows(session.socketPath());
    CountedHotKey w, e;
    const platform::HotKeyRegistration waiting = w.registerOn(windows, vk::W);
    EXPECT_FALSE(waiting.held);
    EXPECT_NE(waiting.id, 0u);
    EXPECT_EQ(waiting.problem, platform::HotKeyProblem::HeldElsewhere);
    EXPECT_EQ(waiting.refusal, "sway's configuration binds it (ctrl+w nop mine)");
    // Bound in another mode only, Control+E is free in the one in force.
    ASSERT_TRUE(e.registerOn(windows, vk::E).accepted());
    const std::optional<Commands> ran = bindingsRunByCtrl("we");
    ASSERT_TRUE(ran);
    ASSERT_EQ(ran->size(), 2u);
    EXPECT_EQ(ran->front(), "nop mine");
    ASSERT_TRUE(waitUntil([&] { return e.presses == 1; }));
    EXPECT_EQ(w.presses, 0);
    windows.unregisterHotKey(w.id);
    EXPECT_EQ(bindingsRunByCtrl("w"), Commands{"nop mine"});
  }
  // Nor did the window system's end touch it.
  EXPECT_EQ(bindingsRunByCtrl("w"), Commands{"nop mine"});
}

TEST_F(SwayWithUsersBindings,
       AReloadGivesTheCombinationWhenTheConfigurationLetsItGoAndTakesItBack) {
  sway::WindowSystem windows(session.socketPath());
  int presses = 0;
  std::vector<platform::HotKeyRegistration> changes;
  platform::HotKeyCallbacks callbacks;
  callbacks.pressed = [&] { ++presses; };
  callbacks.changed = [&](const platform::HotKeyRegistration& now) { changes.push_back(now); };
  const platform::HotKeyRegistration registration =
      windows.registerHotKey({vk::W, platform::kCtrl}, callbacks);
  ASSERT_FALSE(registration.held);

  ASSERT_TRUE(session.reloadWith("bindsym ctrl+q nop other\n"));
  ASSERT_TRUE(waitUntil([&] { return changes.size() == 1; }));
  EXPECT_EQ(changes[0].id, registration.id);
  EXPECT_TRUE(changes[0].held);
  ASSERT_TRUE(session.type({"-M", "ctrl", "w", "-m", "ctrl"}));
  ASSERT_TRUE(waitUntil([&] { return presses == 1; }));
  ASSERT_TRUE(session.waitForBindingRun("nop pendulumware-"));

  ASSERT_TRUE(session.reloadWith("bindsym Control+W nop mine again\n"));
  ASSERT_TRUE(waitUntil([&] { return changes.size() == 2; }));
  EXPECT_FALSE(changes[1].held);
  EXPECT_EQ(changes[1].problem, platform::HotKeyProblem::HeldElsewhere);
  EXPECT_EQ(changes[1].refusal, "sway's configuration binds it (Control+W nop mine again)");
  EXPECT_EQ(bindingsRunByCtrl("w"), Commands{"nop mine again"});
  windows.unregisterHotKey(registration.id);
  EXPECT_EQ(bindingsRunByCtrl("w"), Commands{"nop mine again"});
  EXPECT_EQ(presses, 1);
}

// sway shows no binding made at run time: the program's takes the key while it holds it, but
// does not replace the user's, and unbinding it leaves the user's.
TEST_F(SwayWithUsersBindings, AUsersBindingMadeAtRunTimeIsNeverReplacedNorUnbound) {
  ASSERT_EQ(session.command("bindsym ctrl+t nop runtime-t"), "");
  sway::WindowSystem windows(session.socketPath());
  CountedHotKey t;
  ASSERT_TRUE(t.registerOn(windows, vk::T).accepted());
  ASSERT_TRUE(session.type({"-M", "ctrl", "t", "-m", "ctrl"}));
  ASSERT_TRUE(waitUntil([&] { return t.presses == 1; }));
  ASSERT_TRUE(session.waitForBindingRun("nop pendulumware-"));
  windows.unregisterHotKey(t.id);
  EXPECT_EQ(bindingsRunByCtrl("t"), Commands{"nop runtime-t"});
}

// A copy of the program that was killed left its bindings; the next unbinds them, and nothing
// of the user's, before it binds its own.
TEST_F(SwayWithUsersBindings, TheFirstRegistrationUnbindsWhatAKilledCopyLeftAndNothingElse) {
  e2e::TempFolder records;
  std::filesystem::permissions(records.path(), std::filesystem::perms(0700));
  ASSERT_EQ(session.command(
                "bindsym --no-repeat Group1+Ctrl+Shift+k nop pendulumware-0123456789abcdef-1; "
                "bindsym ctrl+t nop users-own"),
            "");
  // Its process number is this test's, from a start long ago: a copy that has ended. It held
  // Control+Shift+K, and Control+W, which the configuration binds (a reload since gave it back).
  e2e::writeFile(records.file("sway-bindings.1"),
                 "pendulumware sway bindings 1\nsocket " + session.socketPath() + "\nowner " +
                     std::to_string(getpid()) + " 1\nbind 40 9\nbind 13 1\n");
  sway::WindowSystem windows(session.socketPath(), 1s, records.path().string());
  CountedHotKey q;
  ASSERT_TRUE(q.registerOn(windows, vk::Q, platform::kAlt).accepted());
  const std::optional<Commands> ran = [&]() -> std::optional<Commands> {
    if (!session.type({"-M", "ctrl", "-M", "shift", "k", "-m", "shift", "w", "t", "-m", "ctrl"}))
      return std::nullopt;
    return session.bindingsRunBeforeBarrier();
  }();
  EXPECT_EQ(ran, (Commands{"nop mine", "nop users-own"}));
  EXPECT_FALSE(std::filesystem::exists(records.file("sway-bindings.1")));
  EXPECT_TRUE(std::filesystem::exists(records.file("sway-bindings." + std::to_string(getpid()))));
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
