// The X11 desktop's tracking and switching operations against a real window manager: activation
// reports, the window list, accessibility windows and activation.

#include <unistd.h>

#include <algorithm>

#include "platform/accessibility.h"
#include "platform/running_application.h"
#include "platform/window_list.h"
#include "platform/workspace.h"
#include "platform/x11/ax_elements.h"
#include "platform/x11/backend.h"
#include "platform/x11/window_queries.h"
#include "tests/e2e/backend_fixture.h"

namespace {

using e2e::BackendOnPrivateDesktop;
using e2e::SampleClient;

struct Activation {
  pid_t pid;
  std::optional<std::string> name;
  bool operator==(const Activation&) const = default;
};

class ActivationLog : public NSObject {
 public:
  bool performSelector(const SEL& selector, const id& argument) override {
    if (selector != "appActivated:")
      return false;
    auto notification = std::dynamic_pointer_cast<NSNotification>(argument);
    const Value* app = notification && notification->userInfo()
                           ? notification->userInfo()->find(NSWorkspaceApplicationKey)
                           : nullptr;
    auto running = app ? app->objectAs<NSRunningApplication>() : nullptr;
    if (running)
      seen.push_back({running->processIdentifier(), running->localizedName()});
    return true;
  }
  std::vector<Activation> seen;
};

class DesktopOperations : public BackendOnPrivateDesktop {
 protected:
  void SetUp() override {
    BackendOnPrivateDesktop::SetUp();
    if (HasFatalFailure())
      return;
    a = desktop.startXterm("window A");
    b = desktop.startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
  }

  void followActivations() {
    log = std::make_shared<ActivationLog>();
    NSWorkspace::sharedWorkspace().notificationCenter().addObserver(
        log, "appActivated:", NSWorkspaceDidActivateApplicationNotification, nullptr);
    x11::startFollowingActivations();
  }

  bool logReaches(size_t count) {
    return eventually([&] { return log->seen.size() >= count; });
  }

  static std::vector<Value> windowList(CGWindowListOption option) {
    std::optional<Value> list = CGWindowListCopyWindowInfo(option, kCGNullWindowID);
    if (!list || !list->asList())
      return {};
    return *list->asList();
  }

  static const Value* entryFor(const std::vector<Value>& list, xcb_window_t window) {
    for (const Value& v : list) {
      if (v.find(kCGWindowNumber)->asInteger() == window)
        return &v;
    }
    return nullptr;
  }

  static int64_t layerOf(const std::vector<Value>& list, xcb_window_t window) {
    const Value* entry = entryFor(list, window);
    return entry ? *entry->find(kCGWindowLayer)->asInteger() : -1;
  }

  SampleClient a, b;
  std::shared_ptr<ActivationLog> log;
};

TEST_F(DesktopOperations, ActivationsAreReportedOncePerChangeOfProcess) {
  ASSERT_TRUE(desktop.activate(b.window));
  followActivations();
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(logReaches(1));
  EXPECT_EQ(log->seen[0], (Activation{a.pid, "XTerm"}));
  ASSERT_TRUE(desktop.activate(b.window));
  ASSERT_TRUE(logReaches(2));
  // xlogo sets no _NET_WM_PID; the server knows its process all the same.
  EXPECT_EQ(log->seen[1], (Activation{b.pid, "XLogo"}));
  // Activating the active window again is no change; the next real change shows nothing came
  // in between.
  ASSERT_EQ(desktop.run({"xdotool", "windowactivate", std::to_string(b.window)}), 0);
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(logReaches(3));
  EXPECT_EQ(log->seen,
            (std::vector<Activation>{{a.pid, "XTerm"}, {b.pid, "XLogo"}, {a.pid, "XTerm"}}));
}

TEST_F(DesktopOperations, ActivationTheProgramCausesIsReportedToo) {
  ASSERT_TRUE(desktop.activate(b.window));
  followActivations();
  auto app = NSRunningApplication::runningApplicationWithProcessIdentifier(a.pid);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->localizedName(), "XTerm");
  ASSERT_TRUE(app->activateWithOptions(NSApplicationActivateIgnoringOtherApps));
  EXPECT_TRUE(desktop.waitForActive(a.window));
  ASSERT_TRUE(logReaches(1));
  EXPECT_EQ(log->seen[0].pid, a.pid);
}

TEST_F(DesktopOperations, ActivationRestoresAMinimisedWindow) {
  ASSERT_EQ(desktop.run({"xdotool", "windowminimize", std::to_string(a.window)}), 0);
  ASSERT_TRUE(eventually([&] { return !entryFor(windowList(0x11), a.window); }));
  EXPECT_TRUE(entryFor(windowList(kCGWindowListOptionAll), a.window));
  auto app = NSRunningApplication::runningApplicationWithProcessIdentifier(a.pid);
  ASSERT_TRUE(app && app->activateWithOptions(NSApplicationActivateIgnoringOtherApps));
  EXPECT_TRUE(desktop.waitForActive(a.window));
  EXPECT_TRUE(entryFor(windowList(0x11), a.window));
}

TEST_F(DesktopOperations, AQuitProcessGivesNoApplication) {
  b.process->stop();
  EXPECT_FALSE(NSRunningApplication::runningApplicationWithProcessIdentifier(b.pid));
  std::optional<Value> windows;
  EXPECT_EQ(AXUIElementCopyAttributeValue(AXUIElementCreateApplication(b.pid), kAXWindowsAttribute,
                                          &windows),
            kAXErrorInvalidUIElement);
  EXPECT_FALSE(windows);
  EXPECT_FALSE(NSRunningApplication::runningApplicationWithProcessIdentifier(0));
  EXPECT_FALSE(NSRunningApplication::runningApplicationWithProcessIdentifier(-1));
}

TEST_F(DesktopOperations, WindowListRunsFrontToBackWithOwnersAndLayers) {
  ASSERT_TRUE(desktop.activate(a.window));
  std::vector<Value> list = windowList(0x11);
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0].find(kCGWindowNumber)->asInteger(), a.window);
  EXPECT_EQ(list[0].find(kCGWindowOwnerPID)->asInteger(), a.pid);
  EXPECT_EQ(*list[0].find(kCGWindowOwnerName)->asText(), "XTerm");
  EXPECT_EQ(list[0].find(kCGWindowLayer)->asInteger(), 0);
  ASSERT_TRUE(desktop.activate(b.window));
  list = windowList(0x11);
  EXPECT_EQ(list[0].find(kCGWindowNumber)->asInteger(), b.window);
  EXPECT_EQ(list[0].find(kCGWindowOwnerPID)->asInteger(), b.pid);
  EXPECT_EQ(list[1].find(kCGWindowNumber)->asInteger(), a.window);
}

TEST_F(DesktopOperations, KeepAboveAndDockWindowsSitAboveLayerZero) {
  ASSERT_EQ(desktop.run({"wmctrl", "-i", "-r", std::to_string(a.window), "-b", "add,above"}), 0);
  ASSERT_TRUE(eventually([&] { return layerOf(windowList(0x11), a.window) > 0; }));
  SampleClient panel = desktop.startClient(
      {"trayer", "--edge", "bottom", "--height", "24", "--SetDockType", "true"});
  ASSERT_NE(panel.window, XCB_WINDOW_NONE);
  std::vector<Value> list;
  ASSERT_TRUE(eventually([&] {
    list = windowList(0x11);
    return layerOf(list, panel.window) > 0;
  }));
  EXPECT_EQ(layerOf(list, b.window), 0);
  EXPECT_GT(layerOf(list, panel.window), layerOf(list, a.window));
}

TEST_F(DesktopOperations, AWindowGoneMidQueryIsLeftOut) {
  // A stacking list naming a window that no longer exists, as when one closes between the list
  // and the questions about each window.
  std::vector<xcb_window_t> stacking = desktop.probe().stackingBottomToTop();
  const xcb_window_t gone = desktop.probe().createWindow("gone", getpid());
  desktop.probe().destroyWindow(gone);
  stacking.insert(stacking.begin() + 1, gone);
  desktop.probe().setRootWindowList("_NET_CLIENT_LIST_STACKING", stacking);
  std::vector<Value> list = windowList(kCGWindowListOptionAll);
  EXPECT_FALSE(entryFor(list, gone));
  EXPECT_TRUE(entryFor(list, a.window));
  EXPECT_TRUE(entryFor(list, b.window));
}

TEST_F(DesktopOperations, AStackingListLongerThanAnyDesktopIsReadFromItsFront) {
  // Bottom to top: numbers that name no window, one window over and over, then the real stacking.
  std::vector<xcb_window_t> stacking;
  for (uint32_t i = 0; i < 70000; ++i)
    stacking.push_back(0x70000000u + i);
  stacking.insert(stacking.end(), 3000, a.window);
  const std::vector<xcb_window_t> real = desktop.probe().stackingBottomToTop();
  ASSERT_GE(real.size(), 2u);
  stacking.insert(stacking.end(), real.begin(), real.end());
  desktop.probe().setRootWindowList("_NET_CLIENT_LIST_STACKING", stacking);

  const std::optional<std::vector<xcb_window_t>> managed = x11::managedWindowsFrontToBack();
  ASSERT_TRUE(managed);
  EXPECT_EQ(*managed, std::vector<xcb_window_t>(real.rbegin(), real.rend()))
      << "the frontmost, each once";
  const std::vector<Value> list = windowList(kCGWindowListOptionAll);
  EXPECT_TRUE(entryFor(list, a.window));
  EXPECT_TRUE(entryFor(list, b.window));
}

// The test's own windows, for a process with two of them.
std::vector<AXUIElementRef> axWindowsOf(pid_t pid) {
  std::vector<AXUIElementRef> windows;
  std::optional<Value> value;
  if (AXUIElementCopyAttributeValue(AXUIElementCreateApplication(pid), kAXWindowsAttribute,
                                    &value) != kAXErrorSuccess) {
    return windows;
  }
  for (const Value& v : *value->asList())
    windows.push_back(v.objectAs<AXUIElement>());
  return windows;
}

std::vector<xcb_window_t> windowNumbers(const std::vector<AXUIElementRef>& elements) {
  std::vector<xcb_window_t> numbers;
  for (const auto& e : elements) {
    auto w = std::dynamic_pointer_cast<x11::WindowElement>(e);
    numbers.push_back(w ? w->window() : xcb_window_t{XCB_WINDOW_NONE});
  }
  return numbers;
}

TEST_F(DesktopOperations, AccessibilityListsAProcessWindowsFrontToBackAndRaisesOne) {
  EXPECT_TRUE(AXIsProcessTrustedWithOptions(
      Value::map({{kAXTrustedCheckOptionPrompt, Value::boolean(true)}})));
  const xcb_window_t back = desktop.probe().createWindow("first", getpid());
  const xcb_window_t front = desktop.probe().createWindow("second", getpid());
  using Order = std::vector<xcb_window_t>;
  ASSERT_TRUE(eventually([&] {
    return windowNumbers(axWindowsOf(getpid())) == Order{front, back};
  }));
  const std::vector<AXUIElementRef> elements = axWindowsOf(getpid());
  EXPECT_EQ(AXUIElementPerformAction(elements[1], kAXRaiseAction), kAXErrorSuccess);
  EXPECT_TRUE(eventually([&] {
    return windowNumbers(axWindowsOf(getpid())) == Order{back, front};
  }));

  const AXUIElementRef app = AXUIElementCreateApplication(getpid());
  std::optional<Value> untouched;
  EXPECT_EQ(AXUIElementPerformAction(app, kAXRaiseAction), kAXErrorActionUnsupported);
  EXPECT_EQ(AXUIElementCopyAttributeValue(app, "AXTitle", &untouched),
            kAXErrorAttributeUnsupported);
  EXPECT_EQ(AXUIElementCopyAttributeValue(elements[0], kAXWindowsAttribute, &untouched),
            kAXErrorAttributeUnsupported);
  EXPECT_FALSE(untouched);
  EXPECT_EQ(AXUIElementPerformAction(nullptr, kAXRaiseAction), kAXErrorIllegalArgument);
  desktop.probe().destroyWindow(back);
  EXPECT_EQ(AXUIElementPerformAction(elements[1], kAXRaiseAction), kAXErrorInvalidUIElement);
}

}  // namespace
