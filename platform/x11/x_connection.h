#pragma once
// The program's connection to the X server: the one Qt opened, shared with it.

#include <xcb/xcb.h>

namespace x11 {

// Qt's X connection, or null when Qt runs without one (the offscreen platform, or before the
// application object exists). Usable from the main thread only.
xcb_connection_t* connection();

// Counts the connections connection() has given: a new application object's connection gets a
// number of its own even where it got the old one's address. 0 before the first.
unsigned connectionGeneration();

// The root window of the screen the program runs on; XCB_WINDOW_NONE without a connection.
xcb_window_t rootWindow();

// The number of the screen the program runs on, as $DISPLAY names it (0 when it names none).
int screenNumber();

// True when there is a connection and it has not failed.
bool connectionUsable();

}  // namespace x11
