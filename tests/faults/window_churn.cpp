// A client that creates and destroys managed windows in a tight loop until it is stopped, so the
// window list changes under every query the program makes. Its windows never ask for the focus.
// Each new window waits until the window manager has mapped it, so the manager keeps up.
// Usage: window_churn <windows kept at once>

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return a;
}

constexpr uint32_t kStructure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;

struct Atoms {
  xcb_atom_t pid, userTime, hints;
};

xcb_window_t openWindow(xcb_connection_t* c, const xcb_screen_t* screen, const Atoms& atoms,
                        int index) {
  const xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, (index * 37) % 600, 40, 120, 80, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                    &kStructure);
  const uint32_t pid = uint32_t(getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atoms.pid, XCB_ATOM_CARDINAL, 32, 1, &pid);
  // A user time of 0 asks the window manager not to focus the window when it appears.
  const uint32_t never = 0;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atoms.userTime, XCB_ATOM_CARDINAL, 32, 1,
                      &never);
  // WM_HINTS with the input flag set and input false.
  const uint32_t hints[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                      hints);
  const std::string title = "churn " + std::to_string(index);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      title.size(), title.data());
  xcb_map_window(c, w);
  return w;
}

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
  const Atoms atoms{atom(c, "_NET_WM_PID"), atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_WM_HINTS};
  std::deque<xcb_window_t> open;
  for (int i = 0; !xcb_connection_has_error(c); ++i) {
    open.push_back(openWindow(c, screen, atoms, i));
    if (int(open.size()) > kept) {
      xcb_destroy_window(c, open.front());
      open.pop_front();
    }
    xcb_flush(c);
    waitUntilMapped(c, open.back());
  }
  return 0;
}
