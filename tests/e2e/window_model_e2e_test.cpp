// The X11 desktop's window model against a real server and window manager: it follows the
// stacking list, the windows' own changes and their destruction from events, and answers from
// memory what the server would answer now.

#include <unistd.h>

#include <algorithm>

#include "platform/x11/desktop_state.h"
#include "tests/e2e/backend_fixture.h"

namespace {

using e2e::BackendOnPrivateDesktop;
using Windows = std::vector<platform::WindowNumber>;

class WindowModel : public BackendOnPrivateDesktop {
 protected:
  void SetUp() override {
    BackendOnPrivateDesktop::SetUp();
    if (HasFatalFailure())
      return;
    a = desktop.startXterm("window A");
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    // The model follows the desktop from its first question on.
    x11Desktop.windowList();
  }

  std::optional<platform::ListedWindow> entryFor(xcb_window_t window) {
    for (const platform::ListedWindow& listed : x11Desktop.windowList()) {
      if (listed.window == window)
        return listed;
    }
    return std::nullopt;
  }

  // A window of the probe's with that number and owner that no window manager manages.
  void createUnmappedWindow(xcb_window_t number, pid_t pid) {
    xcb_connection_t* c = desktop.probe().connection();
    xcb_create_window(c, XCB_COPY_FROM_PARENT, number, desktop.probe().root(), 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const uint32_t owner = static_cast<uint32_t>(pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, number, desktop.probe().atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &owner);
    desktop.probe().sync();
  }

  Windows listedWindows() {
    Windows windows;
    for (const platform::ListedWindow& listed : x11Desktop.windowList())
      windows.push_back(listed.window);
    return windows;
  }

  e2e::SampleClient a;
};

TEST_F(WindowModel, ANumberGivenToANewWindowAfterADestroyIsReadAfresh) {
  // Windows the window manager leaves alone (never mapped) in a stacking list of the test's own,
  // which names the number before the destroy and after it.
  const xcb_window_t number = xcb_generate_id(desktop.probe().connection());
  createUnmappedWindow(number, getpid());
  std::vector<xcb_window_t> stacking = desktop.probe().stackingBottomToTop();
  stacking.insert(stacking.begin(), number);
  desktop.probe().setRootWindowList("_NET_CLIENT_LIST_STACKING", stacking);
  ASSERT_TRUE(handledEventsSoFar());
  ASSERT_EQ(x11Desktop.processWindows(getpid()), Windows{number});

  xcb_destroy_window(desktop.probe().connection(), number);
  createUnmappedWindow(number, a.pid);
  desktop.probe().setRootWindowList("_NET_CLIENT_LIST_STACKING", stacking);
  ASSERT_TRUE(handledEventsSoFar());
  EXPECT_TRUE(x11Desktop.processWindows(getpid()).empty());
  EXPECT_EQ(x11Desktop.processWindows(a.pid), (Windows{a.window, number}));
}

TEST_F(WindowModel, WindowsGoneBeforeTheirFactsAreReadAreLeftOut) {
  // Made, mapped and destroyed at once: the window manager may list some before it hears of the
  // destruction, and the program reads them after.
  xcb_connection_t* c = desktop.probe().connection();
  std::vector<xcb_window_t> gone;
  for (int i = 0; i < 20; ++i) {
    gone.push_back(desktop.probe().createWindow("short-lived", getpid()));
    xcb_destroy_window(c, gone.back());
  }
  desktop.probe().sync();
  ASSERT_TRUE(desktop.probe().waitUntilWindowManagerSettled(e2e::kDeadline));
  ASSERT_TRUE(handledEventsSoFar());
  for (xcb_window_t window : gone) {
    EXPECT_FALSE(entryFor(window));
    EXPECT_FALSE(x11Desktop.raiseWindow(window));
  }
  EXPECT_TRUE(x11Desktop.processWindows(getpid()).empty());
  EXPECT_EQ(x11Desktop.processWindows(a.pid), Windows{a.window});
}

TEST_F(WindowModel, ABurstOfStackingChangesEndsInTheLastOrder) {
  const xcb_window_t p = desktop.probe().createWindow("p", getpid());
  const xcb_window_t q = desktop.probe().createWindow("q", getpid());
  ASSERT_TRUE(eventually([&] { return x11Desktop.processWindows(getpid()).size() == 2; }));
  ASSERT_TRUE(desktop.probe().waitUntilWindowManagerSettled(e2e::kDeadline));
  // Bottom to top, written faster than the program reads them.
  const std::vector<std::vector<xcb_window_t>> orders = {
      {a.window, p, q}, {q, a.window, p}, {p, q, a.window}, {q, p}, {a.window, q, p}};
  for (const auto& order : orders)
    desktop.probe().setRootWindowList("_NET_CLIENT_LIST_STACKING", order);
  ASSERT_TRUE(handledEventsSoFar());
  EXPECT_EQ(listedWindows(), (Windows{p, q, a.window}));
  EXPECT_EQ(x11Desktop.processWindows(getpid()), (Windows{p, q}));
}

TEST_F(WindowModel, AWindowsOwnChangesShowWithoutTheListChanging) {
  const xcb_window_t w = desktop.probe().createWindow("changing", getpid());
  ASSERT_TRUE(eventually([&] { return entryFor(w).has_value(); }));
  xcb_connection_t* c = desktop.probe().connection();
  // Another owner, then a dock's type: each the window's own property.
  const uint32_t owner = static_cast<uint32_t>(a.pid);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop.probe().atom("_NET_WM_PID"),
                      XCB_ATOM_CARDINAL, 32, 1, &owner);
  desktop.probe().sync();
  ASSERT_TRUE(handledEventsSoFar());
  ASSERT_TRUE(entryFor(w));
  EXPECT_EQ(entryFor(w)->pid, a.pid);
  const uint32_t dock = desktop.probe().atom("_NET_WM_WINDOW_TYPE_DOCK");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop.probe().atom("_NET_WM_WINDOW_TYPE"),
                      XCB_ATOM_ATOM, 32, 1, &dock);
  desktop.probe().sync();
  ASSERT_TRUE(handledEventsSoFar());
  EXPECT_GT(entryFor(w)->layer, 0);
  // Unmapped by its client: off screen, and out of the list once the window manager lets go.
  xcb_unmap_window(c, w);
  desktop.probe().sync();
  ASSERT_TRUE(eventually([&] { return !entryFor(w) || !entryFor(w)->onScreen; }));
}

// An application object made anew, on another display, may get the old connection's address;
// the desktop must still read the new display afresh and hear its events.
TEST_F(WindowModel, ANewApplicationObjectOnAnotherDisplayStartsAfresh) {
  const auto listedPids = [&] {
    std::vector<platform::ProcessId> pids;
    for (const platform::ListedWindow& listed : x11Desktop.windowList())
      pids.push_back(listed.pid);
    return pids;
  };
  ASSERT_TRUE(eventually([&] { return std::ranges::count(listedPids(), a.pid) == 1; }));
  e2e::PrivateDesktop other;
  ASSERT_EQ(other.start(), "");
  const e2e::SampleClient b = other.startXterm("window B");
  ASSERT_NE(b.window, XCB_WINDOW_NONE);

  app.reset();
  setenv("DISPLAY", other.display().c_str(), 1);
  static int argc = 1;
  static char name[] = "backend-test";
  static char* argv[] = {name, nullptr};
  app = std::make_unique<QApplication>(argc, argv);
  ASSERT_TRUE(x11Desktop.state().connection.usable());
  EXPECT_TRUE(eventually([&] {
    const auto pids = listedPids();
    return std::ranges::count(pids, b.pid) == 1 && std::ranges::count(pids, a.pid) == 0;
  }));
  // Its events reach the desktop: a window opened now is listed.
  const e2e::SampleClient c = other.startXterm("window C");
  EXPECT_TRUE(eventually([&] { return std::ranges::count(listedPids(), c.pid) == 1; }));
  // Gone before the other display is.
  app.reset();
}

}  // namespace
