#pragma once
// The server time of the latest event the program saw, for requests that the window manager
// weighs against focus-stealing prevention.

#include <xcb/xcb.h>

namespace x11 {

class EventTime {
 public:
  void note(xcb_timestamp_t time) {
    if (time != XCB_CURRENT_TIME)
      latest_ = time;
  }
  // XCB_CURRENT_TIME until an event with a time arrived.
  xcb_timestamp_t latest() const { return latest_; }

 private:
  xcb_timestamp_t latest_ = XCB_CURRENT_TIME;
};

}  // namespace x11
