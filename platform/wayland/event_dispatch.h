#pragma once
// Reading and dispatching a Wayland connection's events: what its socket holds now, or until the
// compositor answers a round trip. Written for the program's own connections, which no thread but
// the caller's reads, and for a queue of its own on the toolkit's connection, which the toolkit's
// thread reads as well: the reading goes through libwayland's prepare/read protocol either way.

#include <chrono>

struct wl_display;
struct wl_event_queue;

namespace wayland {

// Dispatches the events queued before, then reads what the socket holds without waiting for more
// (libwayland's socket does not block) and dispatches that. False once the connection has failed.
bool readAndDispatch(wl_display* display);

// A wl_display.sync, and the events read and dispatched until the compositor answers it.
enum class RoundTrip {
  Answered,  // the compositor has handled every request sent before
  NoAnswer,  // none before the deadline (or poll failed): the connection may still be fine
  Lost,      // the connection failed or the compositor closed it
};

RoundTrip roundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline);

// The same on `queue` alone: the sync goes through `onQueue`, a wrapper of `display` whose
// proxies are on `queue`, and only that queue's events are dispatched.
RoundTrip roundTripOnQueue(wl_display* display, wl_display* onQueue, wl_event_queue* queue,
                           std::chrono::steady_clock::time_point deadline);

}  // namespace wayland
