// The X11 desktop's tracking and switching operations against a real window manager: activation
// reports, the window list, a process's windows, raising and activation.

#include <unistd.h>

#include <algorithm>

#include "platform/x11/desktop_state.h"
#include "platform/x11/window_queries.h"
#include "tests/e2e/backend_fixture.h"

namespace {

using e2e::BackendOnPrivateDesktop;
using e2e::SampleClient;

struct Activation {
  pid_t pid;
  std::optional<std::string> name;
  xcb_window_t window;
  bool operator==(const Activation&) const = default;
};

void PrintTo(const Activation& activation, std::ostream* out) {
  *out << "{pid " << activation.pid << ", " << activation.name.value_or("(no name)")
       << ", window 0x" << std::hex << activation.window << "}";
}

class DesktopOperations : public BackendOnPrivateDesktop {
 protected:
  void SetUp() override {
    BackendOnPrivateDesktop::SetUp();
    // A fatal failure in the base SetUp returns only from that function; without this check the
    // clients would be started on a desktop that never came up.
    if (HasFatalFailure())
      return;
    a = desktop.startXterm("window A");
    b = desktop.startXlogo();
    ASSERT_NE(a.window, XCB_WINDOW_NONE);
    ASSERT_NE(b.window, XCB_WINDOW_NONE);
  }

  void followActivations() {
    x11Desktop.observeActivations([this](const platform::Activation& app) {
      seen.push_back({app.pid, app.localizedName, app.window});
    });
  }

  // Extra reports satisfy this as well, so tests go on to compare the contents of `seen`.
  bool seenReaches(size_t count) {
    return eventually([&] { return seen.size() >= count; });
  }

  // Asks for a new window list on each call, so it can be polled; empty when the window is not
  // listed.
  std::optional<platform::ListedWindow> entryFor(xcb_window_t window) {
    for (const platform::ListedWindow& listed : x11Desktop.windowList()) {
      if (listed.window == window)
        return listed;
    }
    return std::nullopt;
  }

  // A window that is not listed gives -1, which passes neither the checks for layer 0 nor those
  // for a layer above it.
  int64_t layerOf(xcb_window_t window) {
    const std::optional<platform::ListedWindow> entry = entryFor(window);
    return entry ? entry->layer : -1;
  }

  SampleClient a, b;
  std::vector<Activation> seen;
};

TEST_F(DesktopOperations, ActivationsAreReportedOncePerChangeOfWindow) {
  const e2e::WindowsOfOneProcess c = desktop.startWindowClient({"window C1", "window C2"});
  ASSERT_EQ(c.windows.size(), 2u);
  ASSERT_TRUE(desktop.activate(b.window));
  followActivations();
  ASSERT_TRUE(desktop.activate(a.window));
  ASSERT_TRUE(seenReaches(1));
  EXPECT_EQ(seen[0], (Activation{a.pid, "XTerm", a.window}));
  ASSERT_TRUE(desktop.activate(b.window));
  ASSERT_TRUE(seenReaches(2));
  // xlogo sets no _NET_WM_PID; the server knows its process all the same.
  EXPECT_EQ(seen[1], (Activation{b.pid, "XLogo", b.window}));
  // Activating the active window again is no change; the next real change shows nothing came
  // in between. Two windows of one process are two activations.
  ASSERT_EQ(desktop.run({"xdotool", "windowactivate", std::to_string(b.window)}), 0);
  size_t reports = 2;
  for (xcb_window_t window : {c.windows[0], c.windows[1], c.windows[0]}) {
    ASSERT_TRUE(desktop.activate(window));
    ASSERT_TRUE(seenReaches(++reports));
  }
  EXPECT_EQ(seen, (std::vector<Activation>{{a.pid, "XTerm", a.window},
                                           {b.pid, "XLogo", b.window},
                                           {c.pid, "WindowClient", c.windows[0]},
                                           {c.pid, "WindowClient", c.windows[1]},
                                           {c.pid, "WindowClient", c.windows[0]}}));
}

TEST_F(DesktopOperations, ActivationTheProgramCausesIsReportedToo) {
  ASSERT_TRUE(desktop.activate(b.window));
  followActivations();
  ASSERT_TRUE(x11Desktop.activateApplication(a.pid));
  EXPECT_TRUE(desktop.waitForActive(a.window));
  ASSERT_TRUE(seenReaches(1));
  EXPECT_EQ(seen[0], (Activation{a.pid, "XTerm", a.window}));
}

TEST_F(DesktopOperations, ActivationRestoresAMinimisedWindow) {
  ASSERT_EQ(desktop.run({"xdotool", "windowminimize", std::to_string(a.window)}), 0);
  // A minimised window is still listed, only with onScreen false. The entry is tested first
  // because an empty optional must not be dereferenced.
  ASSERT_TRUE(eventually([&] { return entryFor(a.window) && !entryFor(a.window)->onScreen; }));
  ASSERT_TRUE(x11Desktop.activateApplication(a.pid));
  EXPECT_TRUE(desktop.waitForActive(a.window));
  EXPECT_TRUE(eventually([&] { return entryFor(a.window) && entryFor(a.window)->onScreen; }));
}

TEST_F(DesktopOperations, ActivatingAWindowBringsExactlyThatOneBackWhereverItWas) {
  const e2e::WindowsOfOneProcess c = desktop.startWindowClient({"window C1", "window C2"});
  ASSERT_EQ(c.windows.size(), 2u);
  e2e::XProbe& probe = desktop.probe();
  // Minimised while another window of its process stays in front.
  ASSERT_TRUE(desktop.activate(c.windows[1]));
  ASSERT_EQ(desktop.run({"xdotool", "windowminimize", std::to_string(c.windows[0])}), 0);
  ASSERT_TRUE(
      eventually([&] { return entryFor(c.windows[0]) && !entryFor(c.windows[0])->onScreen; }));
  ASSERT_TRUE(x11Desktop.activateWindow(c.windows[0]));
  EXPECT_TRUE(desktop.waitForActive(c.windows[0]));
  EXPECT_TRUE(
      eventually([&] { return entryFor(c.windows[0]) && entryFor(c.windows[0])->onScreen; }));
  // On another workspace, which becomes the one shown.
  ASSERT_EQ(desktop.run({"xdotool", "set_desktop_for_window", std::to_string(c.windows[1]), "1"}),
            0);
  ASSERT_TRUE(eventually([&] { return probe.cardinal(c.windows[1], "_NET_WM_DESKTOP") == 1u; }));
  ASSERT_TRUE(handledEventsSoFar());
  ASSERT_TRUE(x11Desktop.activateWindow(c.windows[1]));
  EXPECT_TRUE(desktop.waitForActive(c.windows[1]));
  EXPECT_EQ(probe.cardinal(probe.root(), "_NET_CURRENT_DESKTOP"), 1u);
  // A window that is gone, and none.
  c.process->stop();
  ASSERT_TRUE(eventually([&] { return !entryFor(c.windows[0]); }));
  EXPECT_FALSE(x11Desktop.activateWindow(c.windows[0]));
  EXPECT_FALSE(x11Desktop.activateWindow(platform::kNoWindow));
}

TEST_F(DesktopOperations, AQuitProcessHasNoWindowsAndCannotBeActivated) {
  b.process->stop();
  // The pid is still held in b after the process has ended, so the backend is asked about a
  // process that is gone.
  EXPECT_TRUE(x11Desktop.processWindows(b.pid).empty());
  EXPECT_FALSE(x11Desktop.activateApplication(b.pid));
  // Neither 0 nor -1 is the id of a single process, so both must be turned down like a pid that
  // has ended.
  for (pid_t none : {0, -1}) {
    EXPECT_TRUE(x11Desktop.processWindows(none).empty()) << none;
    EXPECT_FALSE(x11Desktop.activateApplication(none)) << none;
  }
}

TEST_F(DesktopOperations, WindowListRunsFrontToBackWithOwnersAndLayers) {
  ASSERT_TRUE(desktop.activate(a.window));
  // The activation came from outside, so its events have to be handled before the list is read.
  ASSERT_TRUE(handledEventsSoFar());
  std::vector<platform::ListedWindow> list = x11Desktop.windowList();
  ASSERT_GE(list.size(), 2u);
  // Owner, window, layer 0 for an ordinary window, and on screen.
  EXPECT_EQ(list[0], (platform::ListedWindow{a.pid, a.window, 0, true}));
  ASSERT_TRUE(desktop.activate(b.window));
  ASSERT_TRUE(handledEventsSoFar());
  list = x11Desktop.windowList();
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0], (platform::ListedWindow{b.pid, b.window, 0, true}));
  EXPECT_EQ(list[1].window, a.window);
}

TEST_F(DesktopOperations, KeepAboveAndDockWindowsSitAboveLayerZero) {
  ASSERT_EQ(desktop.run({"wmctrl", "-i", "-r", std::to_string(a.window), "-b", "add,above"}), 0);
  // The window manager applies the state in its own time, so the layer is polled.
  ASSERT_TRUE(eventually([&] { return layerOf(a.window) > 0; }));
  SampleClient panel = desktop.startClient(
      {"trayer", "--edge", "bottom", "--height", "24", "--SetDockType", "true"});
  ASSERT_NE(panel.window, XCB_WINDOW_NONE);
  ASSERT_TRUE(eventually([&] { return layerOf(panel.window) > 0; }));
  // b was left alone and must stay at 0, which rules out a change that lifts every window.
  EXPECT_EQ(layerOf(b.window), 0);
  // The layers keep their order as well: ordinary window, then keep-above, then dock.
  EXPECT_GT(layerOf(panel.window), layerOf(a.window));
}

TEST_F(DesktopOperations, AWindowGoneMidQueryIsLeftOut) {
  // A stacking list naming a window that no longer exists, as when one closes between the list
  // and the questions about each window.
  std::vector<xcb_window_t> stacking = desktop.probe().stackingBottomToTop();
  // Creating a window and destroying it gives a number that was valid once. It is made for this
  // process, so that processWindows(getpid()) below would show it if it were not dropped.
  const xcb_window_t gone = desktop.probe().createWindow("gone", getpid());
  desktop.probe().destroyWindow(gone);
  // Placed second from the bottom, between real windows, so the query has to carry on past the
  // failed entry to find the rest.
  stacking.insert(stacking.begin() + 1, gone);
  desktop.probe().setRootWindowList("_NET_CLIENT_LIST_STACKING", stacking);
  ASSERT_TRUE(handledEventsSoFar());
  EXPECT_FALSE(entryFor(gone));
  EXPECT_TRUE(entryFor(a.window));
  EXPECT_TRUE(entryFor(b.window));
  EXPECT_TRUE(x11Desktop.processWindows(getpid()).empty());
  EXPECT_FALSE(x11Desktop.raiseWindow(gone));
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
  ASSERT_TRUE(handledEventsSoFar());

  const std::optional<std::vector<xcb_window_t>> managed =
      x11::managedWindowsFrontToBack(x11Desktop.state().connection);
  ASSERT_TRUE(managed);
  EXPECT_EQ(*managed, std::vector<xcb_window_t>(real.rbegin(), real.rend()))
      << "the frontmost, each once";
  EXPECT_TRUE(entryFor(a.window));
  EXPECT_TRUE(entryFor(b.window));
}

TEST_F(DesktopOperations, AProcessWindowsRunFrontToBackAndOneIsRaised) {
  EXPECT_TRUE(x11Desktop.mayControlWindows()) << "X has no permission to ask for";
  const xcb_window_t back = desktop.probe().createWindow("first", getpid());
  const xcb_window_t front = desktop.probe().createWindow("second", getpid());
  using Order = std::vector<platform::WindowNumber>;
  ASSERT_TRUE(eventually([&] {
    return x11Desktop.processWindows(getpid()) == Order{front, back};
  }));
  EXPECT_TRUE(x11Desktop.raiseWindow(back));
  EXPECT_TRUE(eventually([&] {
    return x11Desktop.processWindows(getpid()) == Order{back, front};
  }));
  desktop.probe().destroyWindow(back);
  ASSERT_TRUE(handledEventsSoFar());
  EXPECT_FALSE(x11Desktop.raiseWindow(back));
  EXPECT_FALSE(x11Desktop.raiseWindow(platform::kNoWindow));
  EXPECT_EQ(x11Desktop.processWindows(getpid()), Order{front});
}

}  // namespace
