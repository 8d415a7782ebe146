#pragma once
// Reading the window manager's view of the desktop: the active window, the managed windows in
// stacking order and the facts about each window that the window list and activation reports
// need. Requests for many windows are sent as one batch before any reply is read.

#include <sys/types.h>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace x11 {

// What is known about one managed window.
struct WindowFacts {
  xcb_window_t window = XCB_WINDOW_NONE;
  bool viewable = false;
  std::optional<pid_t> pid;
  // The class part of WM_CLASS ("XTerm"), when the window has one.
  std::optional<std::string> className;
  std::vector<xcb_atom_t> types;   // _NET_WM_WINDOW_TYPE, most preferred first
  std::vector<xcb_atom_t> states;  // _NET_WM_STATE
};

// The root's _NET_ACTIVE_WINDOW: XCB_WINDOW_NONE when no window is active, nothing when the
// property cannot be read.
std::optional<xcb_window_t> activeWindow();

// More managed windows than any desktop shows; a longer list is a client's doing.
inline constexpr uint32_t kMaxManagedWindows = 1024;

// The managed windows, frontmost first, each once, or nothing when the window manager publishes
// no list. Of a list longer than kMaxManagedWindows only the frontmost ones are read: the cost of
// every question about the windows has a bound, whatever a client writes into the list.
std::optional<std::vector<xcb_window_t>> managedWindowsFrontToBack();

// The root window's children, frontmost first: the stacking order when no window manager
// publishes one. Empty without a connection.
std::vector<xcb_window_t> rootChildrenFrontToBack();

// The facts a read asks the server for; each costs one request per window.
enum FactKinds : unsigned {
  kMapState = 1u << 0,     // viewable
  kPidProperty = 1u << 1,  // pid, from _NET_WM_PID
  kServerPid = 1u << 2,    // pid, from the X-Resource extension, for windows still without one
  kClassName = 1u << 3,    // className
  kLayerFacts = 1u << 4,   // types and states
  kAllFacts = kMapState | kPidProperty | kServerPid | kClassName | kLayerFacts,
};

// Facts about each window, in the order given. A window that no longer exists is left out.
std::vector<WindowFacts> readWindowFacts(const std::vector<xcb_window_t>& windows,
                                         unsigned kinds = kAllFacts);

// Adds the facts of `kinds` to facts already read, in one batch (a second one only when the
// server is asked for the processes of windows that turn out to set no _NET_WM_PID). A window
// that no longer exists is left out.
std::vector<WindowFacts> completeWindowFacts(std::vector<WindowFacts> facts, unsigned kinds);

// Facts about one window, or nothing when it no longer exists.
std::optional<WindowFacts> readWindowFacts(xcb_window_t window, unsigned kinds = kAllFacts);

// The workspace `window` is on (_NET_WM_DESKTOP) when the window manager shows another one now
// (_NET_CURRENT_DESKTOP); both are asked in one round trip. Nothing when the window is on the
// workspace shown or on every workspace, or when either is not known.
std::optional<uint32_t> otherWorkspaceOf(xcb_window_t window);

// True when the window manager lists `atom` in _NET_SUPPORTED.
bool windowManagerSupports(xcb_atom_t atom);

}  // namespace x11
