// The program's Shell extension serves the program alone, against a real headless GNOME Shell:
// only the owner of the program's bus name is answered and told of focus changes and presses,
// a grab never takes a typing key, and the grabs of an owner that goes are released.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <vector>

#include "platform/control/control_names.h"
#include "platform/gnome/extension_names.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/headless_shell.h"
#include "tests/gnome/program_window_system.h"
#include "tests/gnome/remote_keyboard.h"
#include "tests/gnome/signal_counter.h"

namespace {

using gnome_test::HeadlessShell;
using gnome_test::ProgramWindowSystem;
using gnome_test::RemoteKeyboard;
namespace key = gnome_test::key;

const QString kAccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
// Control+W in the Shell's syntax.
const QString kControlW = QStringLiteral("<Control>0x19");

QDBusMessage callExtension(QDBusConnection& bus, const QString& method,
                           const QList<QVariant>& arguments = {}) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(gnome::kShellBusName), QString::fromLatin1(gnome::kExtensionObjectPath),
      QString::fromLatin1(gnome::kExtensionInterface), method);
  call.setArguments(arguments);
  return bus.call(call, QDBus::Block, 10000);
}

// The Shell's action for the accelerator, 0 when refused or the call failed.
uint grab(QDBusConnection& bus, const QString& accelerator) {
  const QDBusMessage reply = callExtension(bus, QStringLiteral("GrabAccelerator"), {accelerator});
  return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toUInt() : 0;
}

QDBusConnection connectionNamed(HeadlessShell& shell, const QString& name) {
  return QDBusConnection::connectToBus(QString::fromStdString(shell.busAddress()), name);
}

bool ownProgramName(QDBusConnection& bus) {
  return bus.registerService(QString::fromLatin1(control::kBusName));
}

class GnomeExtensionAccess : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(shell.failure(), ""); }

  HeadlessShell shell;
};

TEST_F(GnomeExtensionAccess, AnotherClientIsRefusedEveryMethodWhileTheProgramIsServed) {
  QDBusConnection stranger = connectionNamed(shell, QStringLiteral("stranger"));
  const auto refusesEveryMethod = [&] {
    const std::pair<QString, QList<QVariant>> calls[] = {
        {QStringLiteral("GetWindows"), {}},
        {QStringLiteral("Activate"), {QVariant::fromValue(qulonglong(1))}},
        {QStringLiteral("GetKeyboardLayout"), {}},
        {QStringLiteral("GrabAccelerator"), {QStringLiteral("<Control><Alt>0x18")}},
        {QStringLiteral("UngrabAccelerator"), {QVariant::fromValue(uint(1))}},
    };
    for (const auto& [method, arguments] : calls) {
      const QDBusMessage reply = callExtension(stranger, method, arguments);
      EXPECT_EQ(reply.errorName(), kAccessDenied) << method.toStdString();
    }
  };
  // With no program on the bus, no one is served.
  refusesEveryMethod();

  ProgramWindowSystem system(shell.busAddress());
  ASSERT_TRUE(system.ownsProgramName());
  ASSERT_NE(shell.openWindow("typing here"), 0) << shell.shellLog();
  refusesEveryMethod();
  EXPECT_FALSE(system.windowList().empty());
  EXPECT_EQ(system.keyCharacter(vk::W), "w");
  int presses = 0;
  const auto registration = system.registerHotKey({vk::W, platform::kCtrl}, [&] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;

  // The stranger cannot take the program's combination, which stays the program's.
  EXPECT_EQ(callExtension(stranger, QStringLiteral("GrabAccelerator"), {kControlW}).errorName(),
            kAccessDenied);
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(shell.probe().waitUntil([&] { return presses == 1; }));
}

TEST_F(GnomeExtensionAccess, AnotherClientHearsNoFocusChangeAndNoPress) {
  QDBusConnection stranger = connectionNamed(shell, QStringLiteral("stranger"));
  gnome_test::SignalCounter heard(stranger, QString::fromLatin1(gnome::kExtensionObjectPath),
                                  QString::fromLatin1(gnome::kExtensionInterface),
                                  {"FocusChanged", "AcceleratorActivated", "Disabling"});
  ProgramWindowSystem system(shell.busAddress());
  ASSERT_TRUE(system.ownsProgramName());
  const pid_t first = shell.openWindow("first");
  const pid_t second = shell.openWindow("second");
  ASSERT_NE(first, 0) << shell.shellLog();
  ASSERT_NE(second, 0) << shell.shellLog();
  std::vector<pid_t> reports;
  system.observeActivations([&](const platform::Activation& app) { reports.push_back(app.pid); });
  int presses = 0;
  ASSERT_TRUE(system.registerHotKey({vk::W, platform::kCtrl}, [&] { ++presses; }).accepted());

  ASSERT_TRUE(system.activateApplication(first));
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  ASSERT_TRUE(shell.probe().waitUntil([&] { return !reports.empty() && presses == 1; }));

  // A round trip to the Shell on the stranger's connection: whatever the Shell sent it before
  // is then delivered.
  EXPECT_EQ(callExtension(stranger, QStringLiteral("GetWindows")).errorName(), kAccessDenied);
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard.counts().empty());
}

// The program never asks for one; whoever owns its name may not have one either.
TEST_F(GnomeExtensionAccess, RefusesAnAcceleratorWithoutCtrlAltOrSuper) {
  QDBusConnection program = connectionNamed(shell, QStringLiteral("program"));
  ASSERT_TRUE(ownProgramName(program));
  for (const char* accelerator :
       {"0x19", "w", "<Shift>0x19", "<Shift>w", "<Mod4>0x19", "<Release><Control>0x19", "<Control>",
        "<Control>0x19<Alt>", "", "<control>0x19"}) {
    const QDBusMessage reply =
        callExtension(program, QStringLiteral("GrabAccelerator"), {QString(accelerator)});
    EXPECT_EQ(reply.errorName(), kInvalidArgs) << accelerator;
  }
  EXPECT_NE(grab(program, QStringLiteral("<Shift><Super>0x19")), 0u);
}

// Each owner's grabs go when it hands the name on or leaves the bus: the next owner takes the
// same combination, and the one before cannot release it.
TEST_F(GnomeExtensionAccess, TheGrabsOfAnOwnerThatGoesAreReleased) {
  QDBusConnection handsOn = connectionNamed(shell, QStringLiteral("hands-on"));
  ASSERT_TRUE(ownProgramName(handsOn));
  const uint first = grab(handsOn, kControlW);
  ASSERT_NE(first, 0u);
  handsOn.unregisterService(QString::fromLatin1(control::kBusName));

  QString crashedName;
  {
    QDBusConnection crashes = connectionNamed(shell, QStringLiteral("crashes"));
    ASSERT_TRUE(ownProgramName(crashes));
    ASSERT_NE(grab(crashes, kControlW), 0u);
    crashedName = crashes.baseService();
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("crashes"));

  ASSERT_TRUE(shell.probe().waitUntil([&] { return !shell.probe().nameHasOwner(crashedName); }));
  ProgramWindowSystem system(shell.busAddress());
  ASSERT_TRUE(system.ownsProgramName());
  int presses = 0;
  const auto registration = system.registerHotKey({vk::W, platform::kCtrl}, [&] { ++presses; });
  ASSERT_TRUE(registration.accepted()) << registration.refusal;
  EXPECT_EQ(
      callExtension(handsOn, QStringLiteral("UngrabAccelerator"), {QVariant::fromValue(first)})
          .errorName(),
      kAccessDenied);
  ASSERT_NE(shell.openWindow("typing here"), 0) << shell.shellLog();
  RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.type({key::kLeftControl, key::kW}));
  EXPECT_TRUE(shell.probe().waitUntil([&] { return presses == 1; }));
}

}  // namespace
