#pragma once
// A connection of the program's to the X server, and the facts of it the desktop reads all the
// time (the root window, the atoms, the numbers the extensions have on it): the one Qt opened for
// the application object, shared with it and usable from the main thread only, or one the
// program opened itself (the hot keys' own, platform/x11/press_reader.h).

#include <xcb/xcb.h>

#include "platform/x11/atoms.h"

namespace x11 {

class XConnection {
 public:
  // The connection of the application object that exists now; get() is null when Qt runs
  // without one (the offscreen platform, or no application object yet).
  static XConnection ofApplication();
  // `c`, a connection the program opened to the same server as `like`, whose atoms it shares; it
  // uses no extension. The caller keeps it open while this is in use.
  static XConnection opened(xcb_connection_t* c, const XConnection& like);

  xcb_connection_t* get() const { return c_; }
  // True when there is a connection and it has not failed.
  bool usable() const;
  // The root window of the screen the program runs on; XCB_WINDOW_NONE without a connection.
  xcb_window_t root() const { return root_; }
  // The program's atoms, interned at the first call (one round trip), and again at a later call
  // when the server answered none; all XCB_ATOM_NONE without a connection.
  const Atoms& atoms() const;
  // XInput's major opcode and XKB's first event on this connection; 0 when the server lacks the
  // extension.
  uint8_t xinputOpcode() const { return xinputOpcode_; }
  uint8_t xkbEventBase() const { return xkbEventBase_; }

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  uint8_t xinputOpcode_ = 0;
  uint8_t xkbEventBase_ = 0;
  mutable Atoms atoms_{};
  mutable bool interned_ = false;
};

// The number of the screen the program runs on, as $DISPLAY names it (0 when it names none).
int screenNumber();

}  // namespace x11
