#include "platform/wayland/event_dispatch.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>

namespace wayland {

namespace {

void onSyncDone(void* data, wl_callback*, uint32_t) {
  *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSyncListener = {.done = onSyncDone};

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 60'000));
}

// The default queue when `queue` is null.
int prepareRead(wl_display* display, wl_event_queue* queue) {
  return queue ? wl_display_prepare_read_queue(display, queue) : wl_display_prepare_read(display);
}

int dispatchPending(wl_display* display, wl_event_queue* queue) {
  return queue ? wl_display_dispatch_queue_pending(display, queue)
               : wl_display_dispatch_pending(display);
}

RoundTrip dispatchUntil(wl_display* display, wl_event_queue* queue, const bool& answered,
                        std::chrono::steady_clock::time_point deadline) {
  while (!answered) {
    // Events read earlier may wait in the queue: libwayland reads only into an empty one.
    if (prepareRead(display, queue) != 0) {
      if (dispatchPending(display, queue) < 0)
        return RoundTrip::Lost;
      continue;
    }
    bool unsent = false;
    if (wl_display_flush(display) < 0) {
      if (errno != EAGAIN) {
        wl_display_cancel_read(display);
        return RoundTrip::Lost;
      }
      unsent = true;  // the rest goes once the socket takes it
    }
    pollfd ready{.fd = wl_display_get_fd(display),
                 .events = static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)),
                 .revents = 0};
    const int polled = poll(&ready, 1, millisecondsUntil(deadline));
    if (polled <= 0 || !(ready.revents & (POLLIN | POLLHUP | POLLERR))) {
      wl_display_cancel_read(display);
      if ((polled < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
        return RoundTrip::NoAnswer;
      continue;
    }
    if (wl_display_read_events(display) < 0 || dispatchPending(display, queue) < 0)
      return RoundTrip::Lost;
  }
  return RoundTrip::Answered;
}

RoundTrip syncAndDispatch(wl_display* display, wl_display* syncOn, wl_event_queue* queue,
                          std::chrono::steady_clock::time_point deadline) {
  bool answered = false;
  wl_callback* sync = wl_display_sync(syncOn);
  wl_callback_add_listener(sync, &kSyncListener, &answered);
  const RoundTrip outcome = dispatchUntil(display, queue, answered, deadline);
  // Unanswered, the answer that may still come finds no listener.
  wl_callback_destroy(sync);
  return outcome;
}

}  // namespace

bool readAndDispatch(wl_display* display) {
  while (wl_display_prepare_read(display) != 0) {
    if (wl_display_dispatch_pending(display) < 0)
      return false;
  }
  return wl_display_read_events(display) >= 0 && wl_display_dispatch_pending(display) >= 0;
}

RoundTrip roundTrip(wl_display* display, std::chrono::steady_clock::time_point deadline) {
  return syncAndDispatch(display, display, nullptr, deadline);
}

RoundTrip roundTripOnQueue(wl_display* display, wl_display* onQueue, wl_event_queue* queue,
                           std::chrono::steady_clock::time_point deadline) {
  return syncAndDispatch(display, onQueue, queue, deadline);
}

}  // namespace wayland
