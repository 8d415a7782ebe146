// Which window an activation records: the activated process's front window at layer 0 in the
// window list, as a table of lists the service may give (written front to back).
#include <gtest/gtest.h>

#include "platform/sim/desktop.h"
#include "platform/workspace.h"
#include "tests/test_support.h"

namespace {

constexpr pid_t kPid = 500;

// One description; an absent field leaves its key out.
struct Entry {
  std::optional<Value> owner;
  std::optional<Value> number;
  std::optional<Value> layer;
};

Value I(int64_t v) {
  return Value::integer(v);
}

Value list(std::initializer_list<Entry> entries) {
  Value::List out;
  for (const Entry& e : entries) {
    Value::Map m;
    if (e.owner)
      m[kCGWindowOwnerPID] = *e.owner;
    if (e.number)
      m[kCGWindowNumber] = *e.number;
    if (e.layer)
      m[kCGWindowLayer] = *e.layer;
    m["kCGWindowAlpha"] = Value::real(1.0);
    out.push_back(Value::map(std::move(m)));
  }
  return Value::list(std::move(out));
}

struct Row {
  const char* what;
  std::optional<Value> answer;
  CGWindowID expected;
};

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"a single window", list({{I(500), I(41), I(0)}}), 41},
      {"the first match wins",
       list({{I(300), I(12), I(0)}, {I(500), I(41), I(0)}, {I(500), I(40), I(0)}}), 41},
      {"a floating panel is skipped", list({{I(500), I(90), I(25)}, {I(500), I(41), I(0)}}), 41},
      {"only a floating panel", list({{I(500), I(90), I(25)}}), 0},
      {"an entry without a number is skipped",
       list({{I(500), std::nullopt, I(0)}, {I(500), I(41), I(0)}}), 41},
      {"a missing layer is not layer 0", list({{I(500), I(41), std::nullopt}}), 0},
      {"an owner given as text", list({{Value::text("500"), I(41), I(0)}}), 0},
      {"an owner that only matches in its low 32 bits",
       list({{I(500 + (int64_t(1) << 32)), I(41), I(0)}}), 0},
      {"whole reals count as integers",
       list({{Value::real(500.0), Value::real(41.0), Value::real(0.0)}}), 41},
      {"a fractional number is no integer", list({{I(500), Value::real(41.5), I(0)}}), 0},
      {"a boolean layer is no integer", list({{I(500), I(41), Value::boolean(false)}}), 0},
      {"a negative number is skipped", list({{I(500), I(-3), I(0)}, {I(500), I(41), I(0)}}), 41},
      {"a number beyond 32 bits is skipped",
       list({{I(500), I(int64_t(1) << 32), I(0)}, {I(500), I(41), I(0)}}), 41},
      {"the largest 32-bit number counts", list({{I(500), I(0xFFFFFFFF), I(0)}}), 0xFFFFFFFF},
      {"an empty list", Value::list({}), 0},
      {"no answer at all", std::nullopt, 0},
      {"a map instead of a list", Value::map({{"kCGWindowNumber", I(41)}}), 0},
      {"a list with one entry that is no map",
       Value::list({list({{I(500), I(41), I(0)}}).asList()->front(), I(7)}), 0},
  };
  return table;
}

TEST(WindowSelection, EachListGivesItsWindowNumber) {
  sim::Desktop desktop;
  auto tracker = WindowTrackerProbe::make();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    desktop.scriptWindowList(row.answer);
    EXPECT_EQ(WindowTrackerProbe::frontmostWindowID(*tracker, kPid), row.expected);
  }
}

TEST(WindowSelection, AsksForOnScreenWindowsWithoutDesktopElements) {
  sim::Desktop desktop;
  auto tracker = WindowTrackerProbe::make();
  WindowTrackerProbe::frontmostWindowID(*tracker, kPid);
  EXPECT_EQ(desktop.windowListQueries(), std::vector<CGWindowListOption>{0x11});
}

TEST(WindowSelection, FindsTheFrontWindowOnTheDesktop) {
  sim::Desktop desktop;
  desktop.launchApplication(kPid, "Alpha");
  const CGWindowID back = desktop.openWindow(kPid);
  const CGWindowID hidden = desktop.openWindow(kPid);
  desktop.setWindowOnScreen(hidden, false);
  desktop.openWindow(kPid, 25);
  desktop.openWindow(kPid, -2147483623);  // the desktop background
  auto tracker = WindowTrackerProbe::make();
  EXPECT_EQ(WindowTrackerProbe::frontmostWindowID(*tracker, kPid), back);
}

// Activation reports as the platform delivers them.
class ActivationHandling : public ::testing::Test {
 protected:
  void SetUp() override {
    tracker->start();
    desktop.launchApplication(100, "Alpha");
    alphaWindow = desktop.openWindow(100);
  }
  const std::optional<WindowInfo>& current() { return WindowTrackerProbe::current(*tracker); }
  const std::optional<WindowInfo>& previous() { return WindowTrackerProbe::previous(*tracker); }

  sim::Desktop desktop;
  std::shared_ptr<WindowTracker> tracker = WindowTrackerProbe::make();
  CGWindowID alphaWindow = 0;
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
  EXPECT_EQ(current(), (WindowInfo{300, 0, "Unknown"}));
}

TEST_F(ActivationHandling, AnUnreadableWindowListStillRecordsTheActivation) {
  desktop.scriptWindowList(Value::text("not a list"));
  desktop.activate(100);
  desktop.pump();
  EXPECT_EQ(current(), (WindowInfo{100, 0, "Alpha"}));
}

TEST_F(ActivationHandling, AWindowlessApplicationTwiceIsOneRecord) {
  desktop.launchApplication(300, "Gamma");
  desktop.activate(300);
  desktop.pump();
  desktop.postActivationReport(
      Value::map({{NSWorkspaceApplicationKey, Value::object(desktop.runningApplication(300))}}));
  desktop.pump();
  EXPECT_EQ(current(), (WindowInfo{300, 0, "Gamma"}));
  EXPECT_FALSE(previous());
}

TEST_F(ActivationHandling, MalformedReportsLeaveTheTrackerAlone) {
  desktop.activate(100);
  desktop.pump();
  const std::optional<Value> malformed[] = {
      std::nullopt,
      Value::map({}),
      Value::list({Value::object(desktop.runningApplication(100))}),
      Value::map({{NSWorkspaceApplicationKey, Value::text("Beta")}}),
      Value::map({{NSWorkspaceApplicationKey, Value::object(std::make_shared<NSObject>())}}),
  };
  for (const auto& userInfo : malformed)
    desktop.postActivationReport(userInfo);
  desktop.pump();
  EXPECT_EQ(current(), (WindowInfo{100, alphaWindow, "Alpha"}));
  EXPECT_FALSE(previous());
}

}  // namespace
