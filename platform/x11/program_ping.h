#pragma once
// Lets a desktop session or a test know the program has caught up with everything it was told.
// A client sends a _PENDULUMWARE_PING client message (format 32, data32[0] a serial of its own
// choosing) to the window that holds the program's claim on the display; the program answers by
// setting _PENDULUMWARE_PONG (CARDINAL/32) on that window to the serial. The answer waits on the
// event loop behind the work queued for every event the program received before the ping, on its
// connections (the hot keys' included: see beforeEachAnswer), so a client that sees its serial
// knows those events have been handled.
//
// Pings that arrive while an answer waits are answered together: at most one answer waits on the
// event loop at any time, however many pings come, and each answer carries the serial of the
// latest ping it covers. A flood of pings costs no memory and leaves the event loop free.

#include <cstdint>
#include <functional>

#include <xcb/xcb.h>

#include "platform/x11/server_writes.h"

class QObject;

namespace x11 {

class Pings {
 public:
  // Answers go out through `writes`, from calls on the event loop that go with `queue`.
  Pings(const XConnection& connection, ServerWrites& writes, QObject& queue)
      : x_(connection), writes_(writes), queue_(queue) {}

  // Pings sent to `owner`, the window that holds the program's claim, are answered from now on;
  // XCB_WINDOW_NONE stops the answers.
  void answerOn(xcb_window_t owner) { owner_ = owner; }

  // Answers `event` when it is a ping to the program, and drops any other message of the ping's
  // type (sent elsewhere, or malformed). False for messages of other types.
  bool handle(const xcb_client_message_event_t& event);

  // What an answer waits for besides the event loop's queued work: `wait` calls the answer when
  // that is done.
  void beforeEachAnswer(std::function<void(std::function<void()>)> wait) {
    beforeAnswer_ = std::move(wait);
  }

 private:
  void queueAnswer();
  void answerQueued();

  const XConnection& x_;
  ServerWrites& writes_;
  QObject& queue_;
  xcb_window_t owner_ = XCB_WINDOW_NONE;
  uint64_t received_ = 0;  // pings so far
  uint32_t latestSerial_ = 0;
  // The answer waiting on the event loop: it covers the pings received before it was queued.
  bool answerQueued_ = false;
  uint64_t queuedCovers_ = 0;
  uint32_t queuedSerial_ = 0;
  std::function<void(std::function<void()>)> beforeAnswer_;
};

}  // namespace x11
