// Key caps on the keyboard layout a real headless GNOME Shell uses, as the user switches it.
#include <gtest/gtest.h>

#include "platform/gnome/gnome_desktop.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/headless_shell.h"
#include "tests/gnome/program_window_system.h"

namespace {

using gnome_test::ExtensionSetup;
using gnome_test::HeadlessShell;

TEST(GnomeKeyCapsInTheShell, ShowTheLayoutInUseAtEachCall) {
  HeadlessShell shell(ExtensionSetup::Enabled, {"de", "fr"});
  ASSERT_EQ(shell.failure(), "");
  gnome_test::ProgramWindowSystem system(shell.busAddress());

  EXPECT_EQ(system.keyCharacter(vk::Y), "z");
  EXPECT_EQ(system.keyCharacter(vk::Minus), "\u00DF");
  ASSERT_TRUE(shell.probe().switchInputSource(1));
  EXPECT_EQ(system.keyCharacter(vk::Q), "a");
  EXPECT_EQ(system.keyCharacter(vk::Y), "y");
  ASSERT_TRUE(shell.probe().switchInputSource(0));
  EXPECT_EQ(system.keyCharacter(vk::Y), "z");
  EXPECT_EQ(system.keyCharacter(vk::Return), "");
}

TEST(GnomeKeyCapsInTheShell, ShowTheDefaultLayoutWithoutInputSources) {
  HeadlessShell shell;
  ASSERT_EQ(shell.failure(), "");
  gnome_test::ProgramWindowSystem system(shell.busAddress());
  EXPECT_EQ(system.keyCharacter(vk::Y), "y");
  EXPECT_EQ(system.keyCharacter(vk::Semicolon), ";");
}

TEST(GnomeKeyCapsInTheShell, ShowNothingWhileTheExtensionIsOff) {
  HeadlessShell shell(ExtensionSetup::NotEnabled);
  ASSERT_EQ(shell.failure(), "");
  gnome_test::ProgramWindowSystem system(shell.busAddress());
  EXPECT_EQ(system.keyCharacter(vk::Y), "");
  // The keys with names of their own are named all the same.
  EXPECT_EQ(gnome::GnomeDesktop().keyName(vk::F13), "Print");
}

}  // namespace
