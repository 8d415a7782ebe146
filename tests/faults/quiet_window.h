#pragma once
// Sample windows for desktop tests and benchmarks: ordinary managed windows that never take the
// focus, so the window they share the desktop with stays active.

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quiet {

inline xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return a;
}

struct Atoms {
  explicit Atoms(xcb_connection_t* c)
      : pid(atom(c, "_NET_WM_PID")), userTime(atom(c, "_NET_WM_USER_TIME")) {}
  xcb_atom_t pid, userTime;
};

// Creates and maps a window titled `title` that reports its structure changes; not flushed.
inline xcb_window_t openWindow(xcb_connection_t* c, const xcb_screen_t* screen, const Atoms& atoms,
                               int16_t x, int16_t y, uint16_t width, uint16_t height,
                               const std::string& title) {
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, x, y, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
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
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      title.size(), title.data());
  xcb_map_window(c, w);
  return w;
}

}  // namespace quiet
