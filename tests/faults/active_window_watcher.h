#pragma once
// Follows the root window's _NET_ACTIVE_WINDOW on a connection of its own, woken by the server's
// property notifications instead of polling, so waiting for a window to become active costs no
// more than the change itself.

#include <xcb/xcb.h>

#include <chrono>
#include <string>

namespace faults {

class ActiveWindowWatcher {
 public:
  explicit ActiveWindowWatcher(const std::string& display);
  ~ActiveWindowWatcher();
  ActiveWindowWatcher(const ActiveWindowWatcher&) = delete;
  ActiveWindowWatcher& operator=(const ActiveWindowWatcher&) = delete;

  bool connected() const;
  // The active window as the server holds it now (a round trip).
  xcb_window_t activeWindow();
  // Waits until `window` is the active window; false when it is not by the deadline.
  bool waitFor(xcb_window_t window, std::chrono::milliseconds timeout);
  // Waits for notifications only, until one after which `window` is the active window: for timing
  // a change that has not happened yet, which waitFor() may find done without seeing it.
  bool waitForChangeTo(xcb_window_t window, std::chrono::milliseconds timeout);
  // Drops the notifications received so far, so the next wait sees only later changes.
  void forgetPending();
  // When the latest change of the active window was noticed.
  std::chrono::steady_clock::time_point lastChangeSeenAt() const { return lastChangeSeenAt_; }

 private:
  bool waitForPropertyChange(std::chrono::steady_clock::time_point deadline);
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t activeAtom_ = XCB_ATOM_NONE;
  std::chrono::steady_clock::time_point lastChangeSeenAt_;
};

}  // namespace faults
