// Opens a number of ordinary managed windows that never take the focus, says "ready" once the
// window manager has mapped them all, and keeps them until it is stopped.
// Usage: window_filler <count>

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c))
    return 1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
  const xcb_atom_t userTime = atom(c, "_NET_WM_USER_TIME");
  const uint32_t pid = uint32_t(getpid());
  const uint32_t never = 0;
  const uint32_t hints[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};  // input: false
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  std::set<xcb_window_t> waiting;
  for (int i = 0; i < count; ++i) {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, (i * 13) % 900, (i * 7) % 500, 160,
                      100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &mask);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, userTime, XCB_ATOM_CARDINAL, 32, 1, &never);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                        hints);
    const std::string title = "filler " + std::to_string(i);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        title.size(), title.data());
    xcb_map_window(c, w);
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
