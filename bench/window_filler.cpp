// Opens a number of ordinary managed windows that never take the focus, says "ready" once the
// window manager has mapped them all, and keeps them until it is stopped.
// Usage: window_filler <count>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/faults/quiet_window.h"

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c))
    return 1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const quiet::Atoms atoms(c);
  std::set<xcb_window_t> waiting;
  for (int i = 0; i < count; ++i) {
    const xcb_window_t w =
        quiet::openWindow(c, screen, atoms, int16_t((i * 13) % 900), int16_t((i * 7) % 500), 160,
                          100, "filler " + std::to_string(i));
    waiting.insert(w);
  }
  xcb_flush(c);
  while (!waiting.empty()) {
    xcb_generic_event_t* event = xcb_wait_for_event(c);
    if (!event)
      return 1;
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
      waiting.erase(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
    std::free(event);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c))
    std::free(event);
  return 0;
}
