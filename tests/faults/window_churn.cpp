// A client that creates and destroys managed windows in a tight loop until it is stopped, so the
// window list changes under every query the program makes. Its windows never ask for the focus.
// Each new window waits until the window manager has mapped it, so the manager keeps up.
// Usage: window_churn <windows kept at once>

#include <xcb/xcb.h>

#include <cstdlib>
#include <deque>
#include <string>

#include "tests/faults/quiet_window.h"

namespace {

// Errors for windows the window manager already forgot are expected and dropped.
void waitUntilMapped(xcb_connection_t* c, xcb_window_t window) {
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                        reinterpret_cast<xcb_map_notify_event_t*>(event)->window == window;
    std::free(event);
    if (mapped)
      return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int kept = argc > 1 ? std::atoi(argv[1]) : 8;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c))
    return 1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const quiet::Atoms atoms(c);
  std::deque<xcb_window_t> open;
  for (int i = 0; !xcb_connection_has_error(c); ++i) {
    open.push_back(quiet::openWindow(c, screen, atoms, int16_t((i * 37) % 600), 40, 120, 80,
                                     "churn " + std::to_string(i)));
    if (int(open.size()) > kept) {
      xcb_destroy_window(c, open.front());
      open.pop_front();
    }
    xcb_flush(c);
    waitUntilMapped(c, open.back());
  }
  return 0;
}
