// The program's window numbers for GNOME Shell's 64-bit window ids.
#include <gtest/gtest.h>

#include "platform/gnome/window_numbers.h"

namespace {

TEST(WindowNumbers, EachIdKeepsANumberOfItsOwnWhileListed) {
  gnome::WindowNumbers numbers;
  const uint64_t wide = (uint64_t(1) << 32) + 5;  // past 32 bits, as the Shell's ids can be
  const platform::WindowNumber a = numbers.numberFor(wide);
  const platform::WindowNumber b = numbers.numberFor(5);
  EXPECT_NE(a, platform::kNoWindow);
  EXPECT_NE(b, platform::kNoWindow);
  EXPECT_NE(a, b);
  EXPECT_EQ(numbers.numberFor(wide), a);
  EXPECT_EQ(numbers.shellIdOf(a), wide);
  EXPECT_EQ(numbers.shellIdOf(b), uint64_t(5));
  EXPECT_EQ(numbers.shellIdOf(platform::kNoWindow), std::nullopt);
}

TEST(WindowNumbers, AWindowGoneFromTheListNamesNothingAndItsNumberIsNotGivenAgain) {
  gnome::WindowNumbers numbers;
  const platform::WindowNumber gone = numbers.numberFor(100);
  const platform::WindowNumber kept = numbers.numberFor(200);
  numbers.keepOnly({200});
  EXPECT_EQ(numbers.shellIdOf(gone), std::nullopt);
  EXPECT_EQ(numbers.shellIdOf(kept), uint64_t(200));
  // A window the Shell lists anew is another window, with another number.
  const platform::WindowNumber again = numbers.numberFor(100);
  EXPECT_NE(again, gone);
  EXPECT_NE(again, kept);
}

}  // namespace
