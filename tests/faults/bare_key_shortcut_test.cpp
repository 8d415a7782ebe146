// A settings file holding a shortcut without Control, Alt or Super: the program must not take the
// plain key from every application.

#include "tests/faults/program_on_private_desktop.h"

namespace faults {
namespace {

class BareKeyShortcut : public ProgramOnPrivateDesktop {};

TEST_F(BareKeyShortcut, IsRefusedWithOneLineAndTypingGoesToTheTerminal) {
  // W with a bit no modifier stands for: the recorder never stores it, a hand edit can.
  e2e::writeFile(settingsPath(), "[General]\nhotKeyCode=13\nhotKeyModifiers=65536\n");
  const e2e::SampleClient a = desktop.startXterm("window A");
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_NE(a.window, XCB_WINDOW_NONE);
  ASSERT_NE(b.window, XCB_WINDOW_NONE);
  ASSERT_TRUE(startProgram());

  // The line comes once the registration has been refused.
  ASSERT_TRUE(e2e::waitUntil([&] { return programErrors().find('\n') != std::string::npos; },
                             e2e::kDeadline));
  const std::string errors = programErrors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("could not be registered"), std::string::npos) << errors;

  // W reaches whichever window has the focus, with or without lock keys.
  e2e::XProbe& probe = desktop.probe();
  const uint16_t masks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_SHIFT};
  for (uint16_t modifiers : masks) {
    EXPECT_FALSE(probe.keyGrabbedElsewhere(kWKey, modifiers))
        << "modifiers 0x" << std::hex << modifiers;
  }
  ASSERT_TRUE(activate(b.window));
  ASSERT_TRUE(activate(a.window));
  ASSERT_EQ(desktop.run({"xdotool", "type", "world"}), 0);
  ASSERT_TRUE(programCaughtUp());
  probe.sync();
  EXPECT_EQ(probe.activeWindow(), a.window);
  EXPECT_TRUE(program.running());
}

}  // namespace
}  // namespace faults
