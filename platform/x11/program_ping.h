#pragma once
// Lets a desktop session or a test know the program has caught up with everything it was told.
// A client sends a _PENDULUMWARE_PING client message (format 32, data32[0] a serial of its own
// choosing) to the window that holds the program's claim on the display; the program answers by
// setting _PENDULUMWARE_PONG (CARDINAL/32) on that window to the serial. The answer waits on the
// event loop behind the work queued for every event the program received before the ping, so a
// client that sees its serial knows those events have been handled.

#include <xcb/xcb.h>

namespace x11 {

// Pings sent to `owner`, the window that holds the program's claim, are answered from now on.
void answerPingsOn(xcb_window_t owner);

// Queues the answer when `event` is a ping to the program; false for any other message.
bool handlePing(const xcb_client_message_event_t& event);

}  // namespace x11
