#pragma once
// The window manager's view of the desktop, kept in memory and current from the server's events,
// so that a shortcut press and an activation report ask the server nothing: the stacking list
// (_NET_CLIENT_LIST_STACKING), each listed window's facts, the active window, the workspace shown
// and whether the window manager restacks on request.
//
// A change is read once, when its event is handled: the events of one pass of the event loop are
// gathered, then every read they call for is sent in one batch, and the facts of the windows new
// to the list in one more. Each listed window's own property changes, maps, unmaps and
// destruction are selected on it, so its facts stay current without being asked for again.

#include <deque>
#include <functional>
#include <optional>
#include <unordered_set>

#include <xcb/xcb.h>

#include "platform/x11/server_writes.h"
#include "platform/x11/window_entries.h"
#include "platform/x11/x_connection.h"

class QObject;

namespace x11 {

class WindowModel {
 public:
  // Reads go out on `connection`, selections through `writes`; the reads an event calls for are
  // sent from the event loop, in calls that go with `queue`.
  WindowModel(const XConnection& connection, ServerWrites& writes, QObject& queue)
      : x_(connection), writes_(writes), queue_(queue) {}

  // Starts following the desktop and reads everything once, in one batch. Only the first call
  // that succeeds does anything. False without a connection or when the server refused the
  // selection.
  bool follow();
  bool following() const { return following_; }
  const XConnection& connection() const { return x_; }

  // The events the model follows, from the event filter; each only notes what to read again.
  void rootPropertyChanged(xcb_atom_t property);
  void windowPropertyChanged(xcb_window_t window, xcb_atom_t property);
  void windowMapChanged(xcb_window_t window, bool mapped);
  void windowDestroyed(xcb_window_t window);

  // What is known, once the reads already called for are in (nothing to wait for, as a rule:
  // they are read from the event loop right after their events).
  const WindowEntries& windows();
  // The root window's _NET_ACTIVE_WINDOW: XCB_WINDOW_NONE when no window is active, nothing when
  // it cannot be read.
  std::optional<xcb_window_t> activeWindow();
  // _NET_CURRENT_DESKTOP, when the window manager publishes it.
  std::optional<uint32_t> shownWorkspace();
  // True when the window manager lists _NET_RESTACK_WINDOW in _NET_SUPPORTED.
  bool windowManagerRestacks();

  // Called from the event loop each time a read of _NET_ACTIVE_WINDOW is in, after the reads
  // called for with it.
  void onActiveWindowRead(std::function<void()> read) { activeWindowRead_ = std::move(read); }
  // Called after each batch of reads is in, after onActiveWindowRead's call.
  void onSettled(std::function<void()> settled) { settled_ = std::move(settled); }

  // Reads _NET_ACTIVE_WINDOW now, with whatever else is called for, and waits for it: for a
  // question that must know of every change the server made before it, whether or not its event
  // has reached the program yet.
  void catchUpWithActiveWindow();

 private:
  enum RootFact : unsigned {
    kStacking = 1u << 0,
    kActive = 1u << 1,
    kShownWorkspace = 1u << 2,
    kSupported = 1u << 3,
    kEveryRootFact = kStacking | kActive | kShownWorkspace | kSupported,
  };
  void scheduleSettle();
  void settle();
  void sendRootReads(unsigned facts);
  void sendWindowRead(xcb_window_t window);
  void stackingArrived(const std::optional<std::vector<uint32_t>>& bottomToTop);

  const XConnection& x_;
  ServerWrites& writes_;
  QObject& queue_;
  bool following_ = false;
  bool settleScheduled_ = false;
  unsigned staleRootFacts_ = 0;
  std::unordered_set<xcb_window_t> staleWindows_;
  // The replies of the reads sent, collected in the order they were sent.
  std::deque<std::function<void()>> inFlight_;
  bool activeArrived_ = false;

  WindowEntries entries_;
  std::optional<xcb_window_t> active_;
  std::optional<uint32_t> shownWorkspace_;
  bool restacks_ = false;
  std::function<void()> activeWindowRead_;
  std::function<void()> settled_;
};

}  // namespace x11
