/*
 * Waits on an X connection until a chosen window is the active one. The constructor subscribes to
 * property changes on the root window; both public waits then sleep in waitForPropertyChange() and
 * read the property again after a wakeup. A notification only says that something changed, so
 * activeWindow() decides the outcome. Check connected() before using the other methods.
 */
#include "tests/faults/active_window_watcher.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace faults {

using Clock = std::chrono::steady_clock;

ActiveWindowWatcher::ActiveWindowWatcher(const std::string& display) {
  c_ = xcb_connect(display.c_str(), nullptr);
  // xcb_connect() returns an object even on failure, so the destructor still has something to
  // disconnect; activeAtom_ stays none and connected() says false.
  if (xcb_connection_has_error(c_))
    return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  const char* name = "_NET_ACTIVE_WINDOW";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
  activeAtom_ = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(atom);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
  // The round trip makes sure the server has handled the event mask, so no change after
  // construction goes unnoticed.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

ActiveWindowWatcher::~ActiveWindowWatcher() {
  xcb_disconnect(c_);
}

bool ActiveWindowWatcher::connected() const {
  return c_ && !xcb_connection_has_error(c_) && activeAtom_ != XCB_ATOM_NONE;
}

xcb_window_t ActiveWindowWatcher::activeWindow() {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, root_, activeAtom_, XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t window = XCB_WINDOW_NONE;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
    window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  std::free(reply);
  return window;
}

void ActiveWindowWatcher::forgetPending() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(c_))
    std::free(event);
}

bool ActiveWindowWatcher::waitForPropertyChange(Clock::time_point deadline) {
  while (true) {
    // Empty the queue before sleeping: reading a reply may already have pulled events off the
    // socket, and poll() would not wake for those.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      // The mask strips the bit that marks events sent by other clients.
      const bool ours = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                        reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == activeAtom_;
      std::free(event);
      if (ours) {
        lastChangeSeenAt_ = Clock::now();
        return true;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || xcb_connection_has_error(c_))
      return false;
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    poll(&p, 1, int(left));
  }
}

bool ActiveWindowWatcher::waitFor(xcb_window_t window, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (activeWindow() != window) {
    if (!waitForPropertyChange(deadline))
      return false;
  }
  return true;
}

bool ActiveWindowWatcher::waitForChangeTo(xcb_window_t window, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  do {
    if (!waitForPropertyChange(deadline))
      return false;
  } while (activeWindow() != window);
  return true;
}

}  // namespace faults
