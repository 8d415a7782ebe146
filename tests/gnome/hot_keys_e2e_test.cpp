// The GNOME desktop's hot key against a real headless GNOME Shell running the program's
// extension, with keys pressed through mutter's remote-desktop interface.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "platform/gnome/extension_names.h"
#include "platform/gnome/gnome_window_system.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/desktop_sync.h"
#include "tests/gnome/headless_shell.h"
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
  void SetUp() override {
    ASSERT_EQ(shell.failure(), "");
    ASSERT_NE(shell.openWindow("typing here"), 0) << shell.shellLog();
    ASSERT_TRUE(keyboard.started());
    barrier = system.registerHotKey(kBarrier, [this] { ++barrierPresses; });
    ASSERT_TRUE(barrier.accepted()) << barrier.refusal;
  }

  // Presses the barrier and waits for it: every press made before has been delivered.
  bool pressBarrier() {
    const int before = barrierPresses;
    return keyboard.type({key::kLeftControl, key::kLeftAlt, key::kB}) &&
           shell.probe().waitUntil([&] { return barrierPresses > before; });
  }

  bool waitFor(const int& presses, int count) {
    return shell.probe().waitUntil([&] { return presses >= count; });
  }

  HeadlessShell shell;
  gnome::WindowSystem system{shell.busAddress()};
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
  EXPECT_EQ(presses, 1);

  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(pressBarrier());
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
  EXPECT_EQ(presses, 0);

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

TEST_F(GnomeHotKeys, TheGrabOfAProgramThatLeftTheBusIsReleased) {
  // Another copy of the program takes Control+W and ends without giving it back.
  const QString name = QStringLiteral("crashed-copy");
  QString uniqueName;
  {
    QDBusConnection crashed =
        QDBusConnection::connectToBus(QString::fromStdString(shell.busAddress()), name);
    QDBusMessage grab = QDBusMessage::createMethodCall(
        QString::fromLatin1(gnome::kShellBusName), QString::fromLatin1(gnome::kExtensionObjectPath),
        QString::fromLatin1(gnome::kExtensionInterface), QStringLiteral("GrabAccelerator"));
    grab << QStringLiteral("<Control>0x19");
    const QDBusMessage taken = crashed.call(grab);
    ASSERT_NE(taken.arguments().value(0).toUInt(), 0u) << taken.errorMessage().toStdString();
    uniqueName = crashed.baseService();
  }
  QDBusConnection::disconnectFromBus(name);
  QDBusConnectionInterface* bus = shell.probe().bus().interface();
  ASSERT_TRUE(shell.probe().waitUntil([&] { return !bus->isServiceRegistered(uniqueName); }));

  const auto registration = system.registerHotKey(kControlW, [this] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(waitFor(presses, 1));
}

// The Shell disables its extensions while the screen is locked and enables them again after.
TEST_F(GnomeHotKeys, TheCombinationWorksAgainOnceTheShellEnablesTheExtensionAgain) {
  const auto registration = system.registerHotKey(kControlW, [this] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  const QString uuid = QString::fromLatin1(gnome::kExtensionUuid);

  ASSERT_TRUE(shell.probe().disableExtension(uuid));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return !system.extensionState().answering(); }));
  const auto whileDisabled = system.registerHotKey({vk::Q, platform::kCtrl}, [] {});
  EXPECT_FALSE(whileDisabled.accepted());
  EXPECT_EQ(whileDisabled.refusal, "GNOME Shell's Pendulumware extension does not answer");
  EXPECT_TRUE(system.windowList().empty());

  ASSERT_TRUE(shell.probe().enableExtension(uuid));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return system.extensionState().answering(); }));
  // The desktop takes its combinations again when it hears of the change.
  gnome_test::deliverSignalsSentSoFar(system);
  ASSERT_TRUE(pressBarrier());
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(waitFor(presses, 1));
  system.unregisterHotKey(registration.id);
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(pressBarrier());
  EXPECT_EQ(presses, 1);
}

}  // namespace
