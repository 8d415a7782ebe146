#pragma once
// Reading the window manager's view of the desktop: the active window, the managed windows in
// stacking order and the facts about each window that the window list and activation reports
// need. Requests for many windows are sent as one batch before any reply is read.

#include <sys/types.h>
#include <optional>
#include <string>
#include <vector>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include "platform/x11/x_connection.h"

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
  // _NET_WM_DESKTOP: the workspace it is on, 0xFFFFFFFF for every one.
  std::optional<uint32_t> workspace;
};

// More managed windows than any desktop shows; a longer list is a client's doing.
inline constexpr uint32_t kMaxManagedWindows = 1024;

// The managed windows, frontmost first, each once, or nothing when the window manager publishes
// no list. Of a list longer than kMaxManagedWindows only the frontmost ones are read: the cost of
// every question about the windows has a bound, whatever a client writes into the list.
std::optional<std::vector<xcb_window_t>> managedWindowsFrontToBack(const XConnection& x);

// The root window's _NET_CLIENT_LIST_STACKING as it stands, bottom to top: its frontmost
// kMaxManagedWindows entries at most, empty when it is not a list of windows, nothing when the
// root has none.
std::optional<std::vector<uint32_t>> stackingBottomToTop(const XConnection& x);

// The root window's children, frontmost first: the stacking order when no window manager
// publishes one. Empty without a connection.
std::vector<xcb_window_t> rootChildrenFrontToBack(const XConnection& x);

// The facts a read asks the server for; each costs one request per window.
enum FactKinds : unsigned {
  kMapState = 1u << 0,     // viewable
  kPidProperty = 1u << 1,  // pid, from _NET_WM_PID
  kServerPid = 1u << 2,    // pid, from the X-Resource extension, for windows still without one
  kClassName = 1u << 3,    // className
  kLayerFacts = 1u << 4,   // types and states
  kWorkspace = 1u << 5,    // workspace
  kAllFacts = kMapState | kPidProperty | kServerPid | kClassName | kLayerFacts | kWorkspace,
};

// The requests of one window's facts on their way; a sequence number of 0 marks one not sent.
struct FactCookies {
  xcb_window_t window = XCB_WINDOW_NONE;
  xcb_get_window_attributes_cookie_t attributes{};
  xcb_get_property_cookie_t pid{}, wmClass{}, types{}, states{}, workspace{};
  xcb_res_query_client_ids_cookie_t serverPid{};
};

// Sends the requests for the facts of `kinds` without waiting for the replies. With kServerPid
// the server is asked for the window's process at once, next to its _NET_WM_PID, which counts
// first: one round trip for every fact.
FactCookies requestWindowFacts(const XConnection& x, xcb_window_t window, unsigned kinds);
// The replies to those requests, or nothing when the window no longer exists (or without a
// connection). Every reply is collected, so none is left queued.
std::optional<WindowFacts> collectWindowFacts(const XConnection& x, const FactCookies& cookies);

// The managed windows, frontmost first and each once, of a stacking list read bottom to top.
std::vector<xcb_window_t> frontToBackOf(const std::vector<uint32_t>& bottomToTop);

// Facts about each window, in the order given. A window that no longer exists is left out.
std::vector<WindowFacts> readWindowFacts(const XConnection& x,
                                         const std::vector<xcb_window_t>& windows,
                                         unsigned kinds = kAllFacts);

// Adds the facts of `kinds` to facts already read, in one batch (a second one only when the
// server is asked for the processes of windows that turn out to set no _NET_WM_PID). A window
// that no longer exists is left out.
std::vector<WindowFacts> completeWindowFacts(const XConnection& x, std::vector<WindowFacts> facts,
                                             unsigned kinds);

// Facts about one window, or nothing when it no longer exists.
std::optional<WindowFacts> readWindowFacts(const XConnection& x, xcb_window_t window,
                                           unsigned kinds = kAllFacts);

// True when the window manager lists `atom` in _NET_SUPPORTED.
bool windowManagerSupports(const XConnection& x, xcb_atom_t atom);

}  // namespace x11
