/*
 * Holds the last nonzero time noted; an older stamp replaces a newer one too.
 */
#include "platform/x11/event_time.h"

namespace x11 {

namespace {
xcb_timestamp_t latest = XCB_CURRENT_TIME;
}

void noteEventTime(xcb_timestamp_t time) {
  if (time != XCB_CURRENT_TIME)
    latest = time;
}

xcb_timestamp_t latestEventTime() {
  return latest;
}

}  // namespace x11
