#pragma once
// Lets a desktop session or a test know the program has caught up with everything it was told.
// A client sends a _PENDULUMWARE_PING client message (format 32, data32[0] a serial of its own
// choosing) to the window that holds the program's claim on the display; the program answers by
// setting _PENDULUMWARE_PONG (CARDINAL/32) on that window to the serial. The answer waits on the
// event loop behind the work queued for every event the program received before the ping, so a
// client that sees its serial knows those events have been handled.
//
// Pings that arrive while an answer waits are answered together: at most one answer waits on the
// event loop at any time, however many pings come, and each answer carries the serial of the
// latest ping it covers. A flood of pings costs no memory and leaves the event loop free.

#include <xcb/xcb.h>

namespace x11 {

// Pings sent to `owner`, the window that holds the program's claim, are answered from now on;
// XCB_WINDOW_NONE stops the answers.
void answerPingsOn(xcb_window_t owner);

// Answers `event` when it is a ping to the program, and drops any other message of the ping's
// type (sent elsewhere, or malformed). False for messages of other types.
bool handlePing(const xcb_client_message_event_t& event);

}  // namespace x11
