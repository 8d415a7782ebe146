// Key caps on the keyboard layout a real headless GNOME Shell uses, as the user switches it.
#include <gtest/gtest.h>

#include "platform/gnome/gnome_desktop.h"
#include "platform/virtual_key_codes.h"
#include "tests/gnome/headless_shell.h"
#include "tests/gnome/program_window_system.h"
#include "tests/gnome/remote_keyboard.h"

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

// Without the extension the layout in use is unknown: the keys show the first of the user's
// layouts, from the keymap the Shell gives its Wayland clients, once its seat has a keyboard.
TEST(GnomeKeyCapsInTheShell, ShowTheFirstLayoutWhileTheExtensionIsOff) {
  HeadlessShell shell(ExtensionSetup::NotEnabled, {"de", "fr"});
  ASSERT_EQ(shell.failure(), "");
  gnome_test::ProgramWindowSystem system(shell.busAddress(), shell.waylandDisplay());
  EXPECT_EQ(system.keyCharacter(vk::Y), "");
  gnome_test::RemoteKeyboard keyboard(shell.probe().bus());
  ASSERT_TRUE(keyboard.started());
  ASSERT_TRUE(keyboard.announce());
  ASSERT_TRUE(shell.probe().waitUntil([&] { return shell.probe().seatHasKeyboard(); }));

  EXPECT_EQ(system.keyCharacter(vk::Y), "z");
  EXPECT_EQ(system.keyCharacter(vk::W), "w");
  EXPECT_EQ(system.keyCharacter(vk::Return), "");
  ASSERT_TRUE(shell.probe().switchInputSource(1));
  EXPECT_EQ(system.keyCharacter(vk::Y), "z");
  // The keys with names of their own are named all the same.
  EXPECT_EQ(gnome::GnomeDesktop().keyName(vk::F13), "Print");
}

TEST(GnomeKeyCapsInTheShell, ShowNothingWithoutAShell) {
  gnome::WindowSystem system("unix:path=/nonexistent/bus", "/nonexistent/wayland-0");
  EXPECT_EQ(system.keyCharacter(vk::Y), "");
}

}  // namespace
