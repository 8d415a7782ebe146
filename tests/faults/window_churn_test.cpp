// Activations and switches while another client opens and closes windows as fast as it can:
// the window list changes under every query, windows vanish while they are being read.

#include "tests/faults/program_on_private_desktop.h"

namespace faults {
namespace {

class WindowChurn : public ProgramOnPrivateDesktop {};

TEST_F(WindowChurn, ActivationsAndSwitchesStayRightWhileWindowsComeAndGo) {
  const e2e::SampleClient a = desktop.startXlogo();
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_NE(a.window, XCB_WINDOW_NONE);
  ASSERT_NE(b.window, XCB_WINDOW_NONE);
  ASSERT_TRUE(startProgram());
  ASSERT_TRUE(toggleWorks(a.window, b.window));
  e2e::ChildProcess churn;
  ASSERT_TRUE(churn.start({PENDULUM_WINDOW_CHURN, "12"}, desktop.childOptions()));

  // 500 activations; after every tenth, a press must bring back the window before it.
  int switchesMissed = 0;
  for (int i = 1; i <= 500; ++i) {
    const xcb_window_t target = i % 2 ? a.window : b.window;
    ASSERT_TRUE(activate(target)) << "activation " << i;
    if (i % 10 == 0 && !pressLandsOn(i % 2 ? b.window : a.window))
      ++switchesMissed;
  }
  EXPECT_EQ(switchesMissed, 0);
  EXPECT_TRUE(churn.running()) << "the churning client must have run throughout";
  churn.stop();

  ASSERT_TRUE(activate(a.window));
  ASSERT_TRUE(activate(b.window));
  EXPECT_TRUE(pressLandsOn(a.window));
  EXPECT_TRUE(pressLandsOn(b.window));
  EXPECT_TRUE(program.running());
  EXPECT_EQ(programErrors(), "") << "no X error reaches the user";
}

// Many activations and switches in a row: memory stays put and every switch lands at the first
// press.
TEST_F(WindowChurn, SoakOfTenThousandActivationsAndAThousandSwitches) {
  const e2e::SampleClient a = desktop.startXlogo();
  const e2e::SampleClient b = desktop.startXlogo();
  ASSERT_TRUE(startProgram());
  ASSERT_TRUE(toggleWorks(a.window, b.window));

  constexpr int kRounds = 1000;
  constexpr int kActivationsPerRound = 10;
  constexpr int kWarmUpRounds = 50;
  long residentAfterWarmUp = 0;
  int switchesMissed = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The window manager carries out each request in turn; the program follows at its own pace.
    for (int i = 0; i + 1 < kActivationsPerRound; ++i)
      requestActivation(i % 2 ? b.window : a.window);
    requestActivation(b.window);
    // The window manager focuses every window of the burst before it publishes the active window
    // from the focus changes, so _NET_ACTIVE_WINDOW runs through b, a, b, ... for a while after b
    // first shows. The press waits until it has settled on b and the program has seen it there.
    ASSERT_TRUE(desktop.probe().waitUntilWindowManagerSettled(e2e::kDeadline)) << "round " << round;
    ASSERT_TRUE(waitForActive(b.window)) << "round " << round;
    if (!pressLandsOn(a.window))
      ++switchesMissed;
    if (round + 1 == kWarmUpRounds)
      residentAfterWarmUp = programResidentKiB();
  }
  const long residentAtEnd = programResidentKiB();
  EXPECT_EQ(switchesMissed, 0);
  EXPECT_TRUE(program.running());
  EXPECT_EQ(programErrors(), "");
  ASSERT_GT(residentAfterWarmUp, 0);
  RecordProperty("residentGrowthKiB", std::to_string(residentAtEnd - residentAfterWarmUp));
  std::printf("resident memory: %ld KiB after warm-up, %ld KiB at the end\n", residentAfterWarmUp,
              residentAtEnd);
  // The sanitizer's allocator keeps freed blocks in quarantine; its growth says nothing.
  if (!underAddressSanitizer()) {
    EXPECT_LE(residentAtEnd - residentAfterWarmUp, 1024);
  }
}

}  // namespace
}  // namespace faults
