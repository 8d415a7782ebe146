// The tracker's two records through a sequence of activations: each row hands one record to the
// tracker and says what it holds afterwards.
#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {

// The two records expected after `activated` was handed over. They depend on the rows above as
// well, since the tracker is not reset between rows.
struct Row {
  const char* what;
  WindowInfo activated;
  std::optional<WindowInfo> current;
  std::optional<WindowInfo> previous;
};

// These constants must stay above kSequence: they are initialized in order of definition, and the
// table copies them.
const WindowInfo alpha7{100, 7, "Alpha"};
const WindowInfo beta3{200, 3, "Beta"};
// Same process and number as beta3, so only the name differs.
const WindowInfo gamma3{200, 3, "Gamma"};
const WindowInfo beta9{200, 9, "Beta"};
const WindowInfo alpha0{100, 0, "Alpha"};

// Followed by number: {200,3} after {100,7} gives current 200/3 and previous 100/7. Then {200,9}
// moves 200/3 to previous, and 100/7 is gone. Inserting or reordering a row changes what the later
// rows must expect.
const Row kSequence[] = {
    {"first activation fills only the current record", alpha7, alpha7, std::nullopt},
    {"a second window moves the first to previous", beta3, beta3, alpha7},
    {"the same window under another name changes nothing", gamma3, beta3, alpha7},
    {"another window of the same application counts", beta9, beta9, beta3},
    {"the oldest record is dropped", alpha7, alpha7, beta9},
    {"no qualifying window differs from window 7", alpha0, alpha0, alpha7},
    {"the same windowless record again changes nothing", alpha0, alpha0, alpha7},
};

TEST(WindowTrackerState, NewTrackerHoldsNothing) {
  auto tracker = WindowTrackerProbe::make();
  EXPECT_FALSE(WindowTrackerProbe::current(*tracker));
  EXPECT_FALSE(WindowTrackerProbe::previous(*tracker));
}

TEST(WindowTrackerState, FollowsTheSequenceRowByRow) {
  // Created once, outside the loop, because each row starts from the state the last one left.
  auto tracker = WindowTrackerProbe::make();
  for (const Row& row : kSequence) {
    SCOPED_TRACE(row.what);
    WindowTrackerProbe::rotate(*tracker, row.activated);
    EXPECT_EQ(WindowTrackerProbe::current(*tracker), row.current);
    EXPECT_EQ(WindowTrackerProbe::previous(*tracker), row.previous);
  }
}

TEST(WindowTrackerState, SameWindowNeedsBothProcessAndNumber) {
  const WindowInfo base{100, 7, "Alpha"};
  EXPECT_TRUE(base.isSameWindow({100, 7, "Other name"}));
  EXPECT_FALSE(base.isSameWindow({101, 7, "Alpha"}));
  EXPECT_FALSE(base.isSameWindow({100, 8, "Alpha"}));
}

TEST(WindowTrackerState, RepeatingTheCurrentWindowNeverFillsPrevious) {
  auto tracker = WindowTrackerProbe::make();
  WindowTrackerProbe::rotate(*tracker, alpha7);
  WindowTrackerProbe::rotate(*tracker, {100, 7, "Renamed"});
  // The repeated activation is dropped whole: the first name, "Alpha", is expected to stay, not
  // "Renamed".
  EXPECT_EQ(WindowTrackerProbe::current(*tracker), alpha7);
  EXPECT_FALSE(WindowTrackerProbe::previous(*tracker));
}

}  // namespace
