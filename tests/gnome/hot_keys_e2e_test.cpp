// The GNOME desktop's hot key against a real headless GNOME Shell running the program's
// extension, with keys pressed through mutter's remote-desktop interface.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <functional>
#include <utility>
#include <vector>

#include "platform/gnome/extension_names.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/desktop_sync.h"
#include "tests/gnome/headless_shell.h"
#include "tests/gnome/program_window_system.h"
#include "tests/gnome/remote_keyboard.h"

namespace {

using gnome_test::HeadlessShell;
using gnome_test::RemoteKeyboard;
namespace key = gnome_test::key;

constexpr platform::KeyCombination kControlW{vk::W, platform::kCtrl};
// Pressed after the keys under test: once its press has arrived, so has everything before it.
constexpr platform::KeyCombination kBarrier{vk::B, platform::kCtrl | platform::kAlt};

class GnomeHotKeys : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test's body from running. The window is opened before any
  // key is pressed, so the keys have a focused window to go to.
  void SetUp() override {
    ASSERT_EQ(shell.failure(), "");
    ASSERT_NE(shell.openWindow("typing here"), 0) << shell.shellLog();
    ASSERT_TRUE(keyboard.started());
    barrier = system.registerHotKey(kBarrier, [this] { ++barrierPresses; });
    ASSERT_TRUE(barrier.accepted()) << barrier.refusal;
  }

  // Presses the barrier and waits for it: every press made before has been delivered.
  bool pressBarrier() {
    // Counting from the present value lets a test call this repeatedly: after one barrier it waits
    // for the second. It makes "was not called" testable without a fixed delay, since a wrong call
    // would have been counted by the time this returns.
    const int before = barrierPresses;
    return keyboard.type({key::kLeftControl, key::kLeftAlt, key::kB}) &&
           shell.probe().waitUntil([&] { return barrierPresses > before; });
  }

  // The count is taken by reference, so each check reads it afresh. It accepts more presses than
  // asked for; an exact count needs pressBarrier() and a comparison.
  bool waitFor(const int& presses, int count) {
    return shell.probe().waitUntil([&] { return presses >= count; });
  }

  HeadlessShell shell;
  gnome_test::ProgramWindowSystem system{shell.busAddress()};
  RemoteKeyboard keyboard{shell.probe().bus()};
  platform::HotKeyRegistration barrier;
  int barrierPresses = 0;
  int presses = 0;
};

TEST_F(GnomeHotKeys, EachPressOfTheCombinationCallsOnceAndOtherCombinationsNever) {
  const auto registration = system.registerHotKey(kControlW, [this] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  EXPECT_EQ(registration.refusal, "");

  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(waitFor(presses, 1));
  // W alone and with one more modifier are other combinations.
  ASSERT_TRUE(keyboard.type({key::kW}));
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kLeftShift, key::kW}));
  ASSERT_TRUE(pressBarrier());
  // Still 1: neither W alone nor Control+Shift+W was counted.
  EXPECT_EQ(presses, 1);

  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(pressBarrier());
  // The count goes from 1 to exactly 2, so the other combinations did not disturb the registration
  // and one press does not call twice.
  EXPECT_EQ(presses, 2);
}

TEST_F(GnomeHotKeys, AnUnregisteredCombinationCallsNoMoreAndCanBeTakenAgain) {
  const auto registration = system.registerHotKey(kControlW, [this] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  system.unregisterHotKey(registration.id);
  system.unregisterHotKey(registration.id);  // an id no longer registered is ignored
  system.unregisterHotKey(12345);

  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(pressBarrier());
  // The barrier did arrive, so the press of Control+W before it was delivered and called nothing.
  EXPECT_EQ(presses, 0);

  // A counter of its own shows that the new callback is called, while presses staying 0 shows that
  // the old one is not.
  int laterPresses = 0;
  const auto again = system.registerHotKey(kControlW, [&] { ++laterPresses; });
  ASSERT_TRUE(again.accepted()) << again.refusal;
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(waitFor(laterPresses, 1));
  EXPECT_EQ(presses, 0);
}

TEST_F(GnomeHotKeys, RefusesWithTheReasonAndLeavesNothingRegistered) {
  struct Row {
    platform::KeyCombination combination;
    const char* refusal;
  };
  const auto first = system.registerHotKey(kControlW, [this] { ++presses; });
  ASSERT_TRUE(first.accepted()) << first.refusal;
  const Row rows[] = {
      // The Shell's own application switcher.
      {{vk::Tab, platform::kAlt}, "another program holds it"},
      {kControlW, "another program holds it"},
      {{vk::W, {}}, "a shortcut needs Ctrl, Alt or Super"},
      {{vk::W, platform::kShift}, "a shortcut needs Ctrl, Alt or Super"},
      {{vk::Control, platform::kAlt}, "the keyboard has no such key"},
  };
  for (const Row& row : rows) {
    const auto refused = system.registerHotKey(row.combination, [] { FAIL(); });
    EXPECT_FALSE(refused.accepted()) << row.refusal;
    EXPECT_EQ(refused.id, 0u);
    EXPECT_EQ(refused.refusal, row.refusal);
  }
  // The refused second registration of Control+W took nothing from the first.
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(waitFor(presses, 1));
}

// The ways the extension goes and comes back: the user turns it off and on, the Shell disables it
// for the lock screen and enables it at unlock, and the Shell restarts it without a word (as it
// does when an extension enabled before it is turned off). Each time its grabs go with it, the
// desktop tells which of these it was, and once it is back the combinations are taken again.
TEST_F(GnomeHotKeys, TheCombinationIsLostWithTheExtensionAndTakenAgainWhenItIsBack) {
  using Status = gnome::ExtensionStatus;
  using Problem = platform::HotKeyProblem;
  using Change = std::pair<Status, bool>;  // the state, and whether only until unlocked
  std::vector<Change> changes;
  system.observeExtension([&](const gnome::WindowSystem::ExtensionChange& change) {
    changes.emplace_back(change.state.status, change.untilUnlocked);
  });
  std::vector<bool> held;
  platform::HotKeyCallbacks callbacks([this] { ++presses; });
  callbacks.changed = [&](const platform::HotKeyRegistration& now) {
    EXPECT_EQ(now.problem, now.held ? Problem::None : Problem::Unavailable);
    held.push_back(now.held);
  };
  const auto registration = system.registerHotKey(kControlW, callbacks);
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  gnome_test::ShellProbe& probe = shell.probe();
  const QString program = QString::fromLatin1(gnome::kExtensionUuid);
  const QString neighbour = QString::fromLatin1(gnome_test::kNeighbourUuid);
  struct Row {
    const char* name;
    std::function<void()> goes;
    std::vector<Change> changesWhileAway;  // none when it comes back at once
    std::function<void()> comesBack;
  };
  const Row rows[] = {
      {"turned off by the user",
       [&] { probe.disableExtension(program); },
       {{Status::Disabled, false}},
       [&] { probe.enableExtension(program); }},
      {"the screen locked",
       [&] { probe.setLocked(true); },
       {{Status::Disabled, true}},
       [&] { probe.setLocked(false); }},
      {"restarted by the Shell", [&] { probe.disableExtension(neighbour); }, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    changes.clear();
    held.clear();
    const int pressesBefore = presses;
    row.goes();
    if (row.comesBack) {
      ASSERT_TRUE(probe.waitUntil([&] { return changes.size() == 1; }));
      EXPECT_EQ(changes, row.changesWhileAway);
      EXPECT_EQ(held, std::vector<bool>{false});
      EXPECT_TRUE(system.windowList().empty());
      // A combination registered meanwhile waits for the extension.
      const auto whileAway = system.registerHotKey({vk::Q, platform::kCtrl}, [] {});
      EXPECT_NE(whileAway.id, 0u);
      EXPECT_FALSE(whileAway.held);
      EXPECT_EQ(whileAway.problem, Problem::Unavailable);
      EXPECT_EQ(whileAway.refusal, "GNOME Shell's Pendulumware extension does not answer");
      system.unregisterHotKey(whileAway.id);
      row.comesBack();
    }
    ASSERT_TRUE(probe.waitUntil([&] { return held.size() == 2; }));
    EXPECT_EQ(held, (std::vector<bool>{false, true}));
    EXPECT_EQ(changes.back(), Change(Status::Answering, false));
    ASSERT_TRUE(pressBarrier());
    ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
    ASSERT_TRUE(waitFor(presses, pressesBefore + 1));
  }
  system.unregisterHotKey(registration.id);
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(pressBarrier());
  EXPECT_EQ(presses, int(std::size(rows)));
}

// Registered while the extension is off, a combination waits and is taken once it is on.
TEST(GnomeHotKeysWithTheExtensionOff, ACombinationWaitsUntilTheExtensionIsOn) {
  HeadlessShell shell(gnome_test::ExtensionSetup::NotEnabled);
  ASSERT_EQ(shell.failure(), "");
  gnome_test::ProgramWindowSystem system(shell.busAddress());
  int presses = 0;
  std::vector<bool> held;
  platform::HotKeyCallbacks callbacks([&] { ++presses; });
  callbacks.changed = [&](const platform::HotKeyRegistration& now) {
    EXPECT_EQ(now.id, 1u);
    held.push_back(now.held);
  };
  const auto registration = system.registerHotKey(kControlW, callbacks);
  EXPECT_EQ(registration.id, 1u);
  EXPECT_FALSE(registration.held);
  EXPECT_EQ(registration.problem, platform::HotKeyProblem::Unavailable);
  EXPECT_EQ(registration.refusal, "GNOME Shell's Pendulumware extension does not answer");

  ASSERT_TRUE(shell.probe().enableExtension(QString::fromLatin1(gnome::kExtensionUuid)));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return !held.empty(); }));
  EXPECT_EQ(held, std::vector<bool>{true});
  ASSERT_NE(shell.openWindow("typing here"), 0) << shell.shellLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(shell.probe().waitUntil([&] { return presses == 1; }));
}

}  // namespace
