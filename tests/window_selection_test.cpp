// Which window an activation records: the activated process's front window at layer 0 in the
// window list, as a table of lists the desktop may give (written front to back).
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "tests/test_support.h"

namespace {

using platform::ListedWindow;

// The process asked about in both tests below; the table's rows spell it out as 500, and 501 is
// the stranger.
constexpr platform::ProcessId kPid = 500;
constexpr bool kHidden = false;

// One window list and the number it should give. A window is written as process, number, layer
// and, where it matters, whether it is on screen; an expected 0 means that no window qualifies.
struct Row {
  const char* what;
  std::vector<ListedWindow> windows;
  platform::WindowNumber expected;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"a single window", {{500, 41, 0}}, 41},
      {"the first match wins", {{300, 12, 0}, {500, 41, 0}, {500, 40, 0}}, 41},
      {"a floating panel is skipped", {{500, 90, 25}, {500, 41, 0}}, 41},
      {"only a floating panel", {{500, 90, 25}}, 0},
      {"an entry without a number is skipped", {{500, platform::kNoWindow, 0}, {500, 41, 0}}, 41},
      {"a window off screen is skipped", {{500, 42, 0, kHidden}, {500, 41, 0}}, 41},
      {"only windows off screen", {{500, 42, 0, kHidden}}, 0},
      {"a layer below 0 is not layer 0", {{500, 43, -1}}, 0},
      {"another process's window only", {{501, 41, 0}}, 0},
      {"the largest 32-bit number counts", {{500, 0xFFFFFFFF, 0}}, 0xFFFFFFFF},
      {"an empty list, as when the desktop cannot answer", {}, 0},
  };
  return table;
}

TEST(WindowSelection, EachListGivesItsWindowNumber) {
  sim::Desktop desktop;
  auto tracker = WindowTrackerProbe::make();
  // One desktop and one tracker serve all rows, so each scripted list has to take the place of the
  // one before.
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    desktop.scriptWindowList(row.windows);
    EXPECT_EQ(WindowTrackerProbe::frontmostWindowID(*tracker, kPid), row.expected);
  }
}

TEST(WindowSelection, FindsTheFrontWindowOnTheDesktop) {
  sim::Desktop desktop;
  desktop.launchApplication(kPid, "Alpha");
  // Opened first, yet the expected answer: the three windows opened later are passed over, one for
  // being off screen and two for their layers, 25 and -2147483623.
  const platform::WindowNumber back = desktop.openWindow(kPid);
  const platform::WindowNumber hidden = desktop.openWindow(kPid);
  desktop.setWindowOnScreen(hidden, false);
  desktop.openWindow(kPid, 25);
  desktop.openWindow(kPid, -2147483623);  // the desktop background
  auto tracker = WindowTrackerProbe::make();
  EXPECT_EQ(WindowTrackerProbe::frontmostWindowID(*tracker, kPid), back);
  EXPECT_EQ(desktop.windowListQueries(), 1) << "one list, asked for afresh";
}

// Activation reports as the desktop delivers them.
class ActivationHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    tracker->start();
    desktop.launchApplication(100, "Alpha");
    alphaWindow = desktop.openWindow(100);
  }
  const std::optional<WindowInfo>& current() { return WindowTrackerProbe::current(*tracker); }
  const std::optional<WindowInfo>& previous() { return WindowTrackerProbe::previous(*tracker); }

  // Declared before the tracker, so it is destroyed after it: members go in reverse order, and the
  // tracker never outlives the desktop it listens to.
  sim::Desktop desktop;
  std::shared_ptr<WindowTracker> tracker = WindowTrackerProbe::make();
  platform::WindowNumber alphaWindow = 0;
};

TEST_F(ActivationHandling, RecordsTheActivatedApplicationsFrontWindow) {
  desktop.activate(100);
  EXPECT_FALSE(current()) << "the report arrives through the event loop";
  desktop.pump();
  EXPECT_EQ(current(), (WindowInfo{100, alphaWindow, "Alpha"}));
  EXPECT_FALSE(previous());
}

TEST_F(ActivationHandling, AnApplicationWithoutANameIsUnknown) {
  desktop.launchApplication(300, std::nullopt);
  desktop.activate(300);
  desktop.pump();
  // No window was opened for 300, so the number is 0, and the missing name becomes "Unknown".
  EXPECT_EQ(current(), (WindowInfo{300, 0, "Unknown"}));
}

TEST_F(ActivationHandling, AWindowListTheDesktopCannotGiveStillRecordsTheActivation) {
  // Alpha's window is open, but the scripted list hides it, so the record carries 0 instead of
  // alphaWindow.
  desktop.scriptWindowList({});
  desktop.activate(100);
  desktop.pump();
  EXPECT_EQ(current(), (WindowInfo{100, 0, "Alpha"}));
}

TEST_F(ActivationHandling, AWindowlessApplicationTwiceIsOneRecord) {
  desktop.launchApplication(300, "Gamma");
  desktop.activate(300);
  desktop.pump();
  // Posts the report directly, a second time for the same process. Both records are process 300
  // with window 0, which counts as the same window, so nothing moves to previous.
  desktop.postActivationReport({300, "Gamma"});
  desktop.pump();
  EXPECT_EQ(current(), (WindowInfo{300, 0, "Gamma"}));
  EXPECT_FALSE(previous());
}

TEST_F(ActivationHandling, ATrackerThatIsGoneHearsNothing) {
  // From here on current() and previous() would dereference a null pointer, so the case has no
  // record to compare.
  tracker.reset();
  desktop.activate(100);
  desktop.pump();  // the sanitizer run checks that nothing reaches the old tracker
  SUCCEED();
}

}  // namespace
