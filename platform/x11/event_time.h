#pragma once
// The server time of the latest event the program saw, for requests that the window manager
// weighs against focus-stealing prevention.

#include <xcb/xcb.h>

namespace x11 {

void noteEventTime(xcb_timestamp_t time);
// XCB_CURRENT_TIME until an event with a time arrived.
xcb_timestamp_t latestEventTime();

}  // namespace x11
