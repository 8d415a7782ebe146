// Another client already holds the shortcut when the program starts.

#include "tests/faults/program_on_private_desktop.h"

namespace faults {
namespace {

class HeldShortcut : public ProgramOnPrivateDesktop {
 protected:
  std::vector<xcb_window_t> alerts() { return desktop.probe().windowsTitled("Pendulumware"); }
};

TEST_F(HeldShortcut, TheProgramSaysSoOnceAndTakesTheShortcutWhenTheOtherLetsGo) {
  const xcb_window_t a = desktop.startXterm("window A").window;
  const xcb_window_t b = desktop.startXlogo().window;
  ASSERT_NE(a, XCB_WINDOW_NONE);
  ASSERT_NE(b, XCB_WINDOW_NONE);
  e2e::XProbe& probe = desktop.probe();
  ASSERT_TRUE(probe.grabKey(kWKey, XCB_MOD_MASK_CONTROL));
  ASSERT_TRUE(startProgram());

  // The line comes once the registration has been refused and rolled back, and the alert tells
  // the user where they look.
  ASSERT_TRUE(e2e::waitUntil([&] { return programErrors().find('\n') != std::string::npos; },
                             e2e::kDeadline));
  const std::string errors = programErrors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("Ctrl+W"), std::string::npos) << errors;
  ASSERT_TRUE(e2e::waitUntil([&] { return alerts().size() == 1; }, e2e::kDeadline));

  // While it waits, the program holds no variant of the combination with lock keys on.
  const uint16_t locks[] = {XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_3, XCB_MOD_MASK_5};
  for (unsigned combination = 1; combination < 16; ++combination) {
    uint16_t modifiers = XCB_MOD_MASK_CONTROL;
    for (unsigned bit = 0; bit < 4; ++bit) {
      if (combination & (1u << bit))
        modifiers |= locks[bit];
    }
    EXPECT_TRUE(probe.grabKey(kWKey, modifiers)) << "modifiers 0x" << std::hex << modifiers;
    probe.ungrabKey(kWKey, modifiers);
  }

  // Once the other client lets go, the program takes the key on its next try: its waits between
  // tries double from a second, so the next comes within as long again as it has waited so far.
  probe.ungrabKey(kWKey, XCB_MOD_MASK_CONTROL);
  ASSERT_TRUE(e2e::waitUntil([&] { return probe.keyGrabbedElsewhere(kWKey, XCB_MOD_MASK_CONTROL); },
                             2 * e2e::kDeadline));
  ASSERT_TRUE(activate(alerts().front()));
  probe.pressKeycodes({kEscapeKey});
  ASSERT_TRUE(e2e::waitUntil([&] { return alerts().empty(); }, e2e::kDeadline));
  ASSERT_TRUE(activate(a));
  ASSERT_TRUE(activate(b));
  EXPECT_TRUE(pressLandsOn(a));
  EXPECT_TRUE(pressLandsOn(b));
  const std::string later = programErrors();
  EXPECT_EQ(std::count(later.begin(), later.end(), '\n'), 1) << later;
}

}  // namespace
}  // namespace faults
