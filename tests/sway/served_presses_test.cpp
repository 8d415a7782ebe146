// Telling, from sway's stream of events alone, a press that did what the program meant from one
// that ran a binding the program had already pointed elsewhere. Against a real sway, with the
// program stopped so that the press overtakes the binding, in program_e2e_test.cpp.

#include "platform/sway/served_presses.h"

#include <gtest/gtest.h>

namespace {

using Press = sway::ServedPresses::Press;
using platform::kNoWindow;

constexpr platform::WindowNumber kA = 11, kB = 12, kC = 13;

TEST(SwayServedPresses, APressThatFocusedTheWindowMeantIsDone) {
  sway::ServedPresses presses;
  presses.inForce(presses.bound(kB));
  EXPECT_TRUE(presses.reportFocus(kB));
  const auto outcome = presses.pressed(kB);
  EXPECT_EQ(outcome.press, Press::Done);
  EXPECT_FALSE(outcome.report);
}

// A is activated; the binding is pointed at C, but sway has not said so yet when a press runs
// the binding that points at B.
TEST(SwayServedPresses, APressThatRanAnOverTakenBindingIsUndoneAndForwarded) {
  sway::ServedPresses presses;
  presses.inForce(presses.bound(kB));
  EXPECT_TRUE(presses.reportFocus(kA));
  presses.bound(kC);
  EXPECT_FALSE(presses.reportFocus(kB)) << "held back";
  const auto outcome = presses.pressed(kB);
  EXPECT_EQ(outcome.press, Press::UndoAndForward);
  EXPECT_FALSE(outcome.report) << "the press's focus is no activation";
}

TEST(SwayServedPresses, AHeldFocusThatNoPressFollowsIsReportedAtTheNextEvent) {
  sway::ServedPresses presses;
  presses.inForce(presses.bound(kB));
  presses.bound(kC);
  EXPECT_FALSE(presses.reportFocus(kB));
  EXPECT_EQ(presses.interrupted(), kB);
  EXPECT_EQ(presses.interrupted(), std::nullopt);

  // A press of another binding after it says the same.
  EXPECT_FALSE(presses.reportFocus(kB));
  const auto outcome = presses.pressed(kC);
  EXPECT_EQ(outcome.report, kB);
  EXPECT_EQ(outcome.press, Press::Forward) << "the event before was no focus of C";
}

TEST(SwayServedPresses, OnceTheNewerBindingIsInForceAFocusOfTheOlderTargetIsAnActivation) {
  sway::ServedPresses presses;
  presses.bound(kB);
  presses.inForce(presses.bound(kC));
  EXPECT_TRUE(presses.reportFocus(kB));
  // The binding pointed at B before as well as now.
  presses.bound(kB);
  EXPECT_TRUE(presses.reportFocus(kB));
}

// The first press focused A; the program points the binding at B, but the second press runs the
// binding that points at A, which has the focus already: it changed nothing.
TEST(SwayServedPresses, ASecondPressThatFocusedNothingIsForwarded) {
  sway::ServedPresses presses;
  presses.inForce(presses.bound(kA));
  EXPECT_TRUE(presses.reportFocus(kA));
  presses.bound(kB);
  EXPECT_EQ(presses.pressed(kA).press, Press::Done);
  EXPECT_EQ(presses.pressed(kA).press, Press::Forward);
}

// The program's own switch focused the window just before a press found it focused, or the press
// focused it just before the program's request found it so: one switch for the two, and the
// press is the program's to carry out.
TEST(SwayServedPresses, APressMeetingTheProgramsOwnSwitchIsForwarded) {
  sway::ServedPresses presses;
  presses.inForce(presses.bound(kB));
  const uint64_t asked = presses.askedFocus(kB);
  EXPECT_TRUE(presses.reportFocus(kB));
  EXPECT_EQ(presses.pressed(kB).press, Press::Forward);
  // Once its tick has come, a focus of B is a press's own again.
  presses.settled(asked);
  EXPECT_TRUE(presses.reportFocus(kB));
  EXPECT_EQ(presses.pressed(kB).press, Press::Done);
  // The program's own switch to a window an older binding points at is never held back.
  presses.bound(kC);
  presses.askedFocus(kB);
  EXPECT_TRUE(presses.reportFocus(kB));
}

TEST(SwayServedPresses, APressThatGoesThroughTheProgramIsForwarded) {
  sway::ServedPresses presses;
  presses.inForce(presses.bound(kNoWindow));
  EXPECT_TRUE(presses.reportFocus(kA));
  EXPECT_EQ(presses.pressed(kNoWindow).press, Press::Forward);

  // A focus held back before such a press was no press of the program's binding.
  presses.bound(kB);
  presses.bound(kC);
  EXPECT_FALSE(presses.reportFocus(kB));
  const auto outcome = presses.pressed(kNoWindow);
  EXPECT_EQ(outcome.report, kB);
  EXPECT_EQ(outcome.press, Press::Forward);
}

}  // namespace
