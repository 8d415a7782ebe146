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

// The managed windows, frontmost first, or nothing when the window manager publishes no list.
std::optional<std::vector<xcb_window_t>> managedWindowsFrontToBack();

// The root window's children, frontmost first: the stacking order when no window manager
// publishes one. Empty without a connection.
std::vector<xcb_window_t> rootChildrenFrontToBack();

// Facts about each window, in the order given. A window that no longer exists is left out.
std::vector<WindowFacts> readWindowFacts(const std::vector<xcb_window_t>& windows);

// Facts about one window, or nothing when it no longer exists.
std::optional<WindowFacts> readWindowFacts(xcb_window_t window);

// True when the window manager lists `atom` in _NET_SUPPORTED.
bool windowManagerSupports(xcb_atom_t atom);

}  // namespace x11
