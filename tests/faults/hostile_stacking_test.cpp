// A client writes the window manager's stacking list anew: longer than any desktop could be,
// full of numbers that name no window, with the real windows at its front end.

#include <xcb/xcb.h>

#include "tests/faults/program_on_private_desktop.h"

namespace faults {
namespace {

// More ids than the program ever read from the list, all of them behind the real windows.
constexpr uint32_t kBogusWindows = 70000;

// Numbers from a part of the id space the server gives no client this test starts.
std::vector<xcb_window_t> bogusWindows(uint32_t count) {
  std::vector<xcb_window_t> ids(count);
  for (uint32_t i = 0; i < count; ++i)
    ids[i] = 0x70000000u + i;
  return ids;
}

class HostileStackingList : public ProgramOnPrivateDesktop {};

TEST_F(HostileStackingList, TheFrontmostWindowsAreFoundAndTheSwitchLands) {
  const e2e::SampleClient a = desktop.startXlogo();
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_TRUE(startProgram());
  ASSERT_TRUE(toggleWorks(a.window, b.window));
  e2e::XProbe& probe = desktop.probe();

  for (int press = 0; press < 2; ++press) {
    // The list runs bottom to top: the bogus ids go beneath what the window manager stacked.
    std::vector<xcb_window_t> stacking = bogusWindows(kBogusWindows);
    // The same real window again and again, far down the list, as a confused client might write.
    stacking.insert(stacking.end(), 5000, press % 2 ? a.window : b.window);
    const std::vector<xcb_window_t> real = probe.stackingBottomToTop();
    stacking.insert(stacking.end(), real.begin(), real.end());
    probe.setRootWindowList("_NET_CLIENT_LIST_STACKING", stacking);
    ASSERT_TRUE(programCaughtUp());
    EXPECT_TRUE(pressLandsOn(press % 2 ? a.window : b.window)) << "press " << press;
  }
  EXPECT_TRUE(program.running());
  EXPECT_EQ(programErrors(), "");
}

}  // namespace
}  // namespace faults
