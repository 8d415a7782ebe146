// What the GNOME desktop tells of the program's Shell extension, for each way a user's session
// can have it, against a real headless GNOME Shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/gnome/extension_names.h"
#include "platform/gnome/window_system.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/headless_shell.h"

namespace {

using gnome::ExtensionStatus;
using gnome_test::ExtensionSetup;
using gnome_test::HeadlessShell;

// One way to set a session up and the status the desktop must then tell. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct Row {
  const char* name;
  ExtensionSetup setup;
  ExtensionStatus status;
};

// The row's name in the test's name and its messages.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class GnomeExtensionState : public ::testing::TestWithParam<Row> {};

// Where an installed copy of the program put the extension, every Shell finds it.
bool installedForEveryUser() {
  // Only existence is checked, in the two system-wide data folders; a copy in a user's own folder
  // does not count.
  for (const char* folder : {"/usr/share", "/usr/local/share"}) {
    const std::string path =
        std::string(folder) + "/gnome-shell/extensions/" + gnome::kExtensionUuid;
    if (access(path.c_str(), F_OK) == 0)
      return true;
  }
  return false;
}

TEST_P(GnomeExtensionState, TellsHowTheSessionHasTheExtension) {
  // A system-wide copy would be found even by a session set up without the extension, so
  // NotInstalled could not be expected. The other setups run regardless.
  if (GetParam().setup == ExtensionSetup::Absent && installedForEveryUser())
    GTEST_SKIP() << "the extension is installed for every user on this machine";
  HeadlessShell shell(GetParam().setup);
  ASSERT_EQ(shell.failure(), "");
  // Declared after the shell, so it is destroyed first, while the session it talks to still
  // exists.
  gnome::WindowSystem system(shell.busAddress());
  const gnome::ExtensionState state = system.extensionState();
  EXPECT_EQ(state.status, GetParam().status) << state.detail;
  // Ties answering() to the Answering status alone: it must be false for each other row.
  EXPECT_EQ(state.answering(), GetParam().status == ExtensionStatus::Answering);
  // The failing setup's own error text has to come through in the detail, not just the status.
  if (GetParam().status == ExtensionStatus::Failed) {
    EXPECT_NE(state.detail.find("cannot start"), std::string::npos) << state.detail;
  }
}

// ExtensionsOff and NoShell have no row here; the two tests below reach them by switching
// extensions off and by using a bus address that leads nowhere.
INSTANTIATE_TEST_SUITE_P(
    Setups, GnomeExtensionState,
    ::testing::Values(Row{"Enabled", ExtensionSetup::Enabled, ExtensionStatus::Answering},
                      Row{"NotEnabled", ExtensionSetup::NotEnabled, ExtensionStatus::Disabled},
                      Row{"Absent", ExtensionSetup::Absent, ExtensionStatus::NotInstalled},
                      Row{"OutOfDate", ExtensionSetup::OutOfDate, ExtensionStatus::OutOfDate},
                      Row{"Failing", ExtensionSetup::Failing, ExtensionStatus::Failed},
                      Row{"Silent", ExtensionSetup::Silent, ExtensionStatus::NotAnswering}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The user switches the extension off, then every extension, in the Extensions app.
TEST(GnomeExtensionStateChanges, TellsTheExtensionSwitchedOffAndEveryExtensionSwitchedOff) {
  HeadlessShell shell;
  ASSERT_EQ(shell.failure(), "");
  gnome::WindowSystem system(shell.busAddress());
  ASSERT_TRUE(system.extensionState().answering());
  // A switch takes effect in the Shell some time after the request, so the status is asked for
  // again until it matches instead of being read once.
  const auto statusIs = [&](ExtensionStatus status) {
    return shell.probe().waitUntil([&] { return system.extensionState().status == status; });
  };

  ASSERT_TRUE(shell.probe().disableExtension(QString::fromLatin1(gnome::kExtensionUuid)));
  EXPECT_TRUE(statusIs(ExtensionStatus::Disabled));
  // Turned on again before the global switch goes off, so that ExtensionsOff is told for an
  // extension that is itself enabled.
  ASSERT_TRUE(shell.probe().enableExtension(QString::fromLatin1(gnome::kExtensionUuid)));
  EXPECT_TRUE(statusIs(ExtensionStatus::Answering));
  // This call gives no result to check here; the wait on the next line is what shows that it took
  // effect.
  shell.probe().setUserExtensionsEnabled(false);
  EXPECT_TRUE(statusIs(ExtensionStatus::ExtensionsOff));
}

// No Shell on the bus: every operation fails in its own way, at once.
TEST(GnomeWithoutShell, AnswersNothingAndRefusesTheHotKey) {
  gnome::WindowSystem system("unix:path=/nonexistent/bus");
  EXPECT_EQ(system.extensionState().status, ExtensionStatus::NoShell);
  EXPECT_FALSE(system.extensionState().detail.empty());
  EXPECT_TRUE(system.windowList().empty());
  EXPECT_TRUE(system.processWindows(1).empty());
  EXPECT_FALSE(system.raiseWindow(1));
  EXPECT_FALSE(system.activateApplication(1));
  system.observeActivations([](const platform::Activation&) { FAIL(); });
  const auto refused = system.registerHotKey({vk::W, platform::kCtrl}, [] {});
  EXPECT_FALSE(refused.accepted());
  EXPECT_EQ(refused.refusal, "GNOME Shell's Pendulumware extension does not answer");
}

}  // namespace
