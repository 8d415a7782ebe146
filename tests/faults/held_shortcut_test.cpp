// Another client already holds the shortcut when the program starts.

#include "tests/faults/program_on_private_desktop.h"

namespace faults {
namespace {

class HeldShortcut : public ProgramOnPrivateDesktop {};

TEST_F(HeldShortcut, TheRefusalIsSaidOnceAndNoVariantStaysGrabbed) {
  ASSERT_NE(desktop.startXlogo().window, XCB_WINDOW_NONE);
  e2e::XProbe& probe = desktop.probe();
  ASSERT_TRUE(probe.grabKey(kWKey, XCB_MOD_MASK_CONTROL));
  ASSERT_TRUE(startProgram());

  // The line comes once the registration has been refused and rolled back.
  ASSERT_TRUE(e2e::waitUntil([&] { return programErrors().find('\n') != std::string::npos; },
                             e2e::kDeadline));
  const std::string errors = programErrors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("Ctrl+W"), std::string::npos) << errors;

  // With the other client's grab gone, every variant the program might have taken is free.
  probe.ungrabKey(kWKey, XCB_MOD_MASK_CONTROL);
  const uint16_t locks[] = {XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_3, XCB_MOD_MASK_5};
  for (unsigned combination = 0; combination < 16; ++combination) {
    uint16_t modifiers = XCB_MOD_MASK_CONTROL;
    for (unsigned bit = 0; bit < 4; ++bit) {
      if (combination & (1u << bit))
        modifiers |= locks[bit];
    }
    EXPECT_TRUE(probe.grabKey(kWKey, modifiers)) << "modifiers 0x" << std::hex << modifiers;
    probe.ungrabKey(kWKey, modifiers);
  }
  EXPECT_TRUE(program.running());
}

}  // namespace
}  // namespace faults
