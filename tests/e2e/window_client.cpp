// A client with several top-level windows in one process, as a terminal server or a browser
// has: one window per title given, each with the process's _NET_WM_PID and one WM_CLASS. It takes
// the focus the way an ordinary application does (the window manager gives it; WM_HINTS says it
// takes input) and closes a window the window manager asks it to. It runs until its last window
// closes or its connection goes.
// Usage: window_client <title>...

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

struct Atoms {
  xcb_atom_t wmProtocols, wmDeleteWindow, netWmPid, netWmName, utf8String;
};

xcb_window_t openWindow(xcb_connection_t* c, const xcb_screen_t* screen, const Atoms& atoms,
                        const std::string& title, int index) {
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root,
                    static_cast<int16_t>(40 + 60 * index), static_cast<int16_t>(40 + 40 * index),
                    320, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  const auto setText = [&](xcb_atom_t property, xcb_atom_t type, const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                        static_cast<uint32_t>(text.size()), text.data());
  };
  setText(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
  setText(atoms.netWmName, atoms.utf8String, title);
  setText(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("window_client\0WindowClient", 26));
  const uint32_t pid = static_cast<uint32_t>(getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.netWmPid, XCB_ATOM_CARDINAL, 32, 1,
                      &pid);
  // WM_HINTS: the input field set, and true.
  const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                      hints);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms.wmProtocols, XCB_ATOM_ATOM, 32, 1,
                      &atoms.wmDeleteWindow);
  xcb_map_window(c, window);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) || argc < 2)
    return 1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const Atoms atoms{atomNamed(c, "WM_PROTOCOLS"), atomNamed(c, "WM_DELETE_WINDOW"),
                    atomNamed(c, "_NET_WM_PID"), atomNamed(c, "_NET_WM_NAME"),
                    atomNamed(c, "UTF8_STRING")};
  std::set<xcb_window_t> open;
  for (int i = 1; i < argc; ++i)
    open.insert(openWindow(c, screen, atoms, argv[i], i - 1));
  xcb_flush(c);
  while (!open.empty()) {
    xcb_generic_event_t* event = xcb_wait_for_event(c);
    if (!event)
      break;
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (message->type == atoms.wmProtocols && message->data.data32[0] == atoms.wmDeleteWindow)
        xcb_destroy_window(c, message->window);
      xcb_flush(c);
    } else if (type == XCB_DESTROY_NOTIFY) {
      open.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
    }
    std::free(event);
  }
  xcb_disconnect(c);
  return 0;
}
