#pragma once
// What becomes of the client messages the program receives. Any client may send any window of
// the program any message, as many as it likes: pings are answered (platform/x11/program_ping.h),
// the messages Qt acts on go on to Qt, and every other one is dropped without a word. Qt would
// log a line for each message it does not know, and when the desktop started the program those
// lines fill the user's journal.
//
// A flood of messages keeps Qt handling X events without a break; the calls the desktop queued
// meanwhile (the hot key's switch among them) are run every few thousand messages all the same,
// and once the flood is over the memory Qt took for the events it read ahead is given back.

#include <xcb/xcb.h>

#include "platform/x11/program_ping.h"
#include "platform/x11/x_connection.h"

class QObject;

namespace x11 {

class ClientMessages {
 public:
  // Pings go to `pings`; the marker that tells when the queued calls run goes with `queue`.
  ClientMessages(const XConnection& connection, Pings& pings, QObject& queue)
      : x_(connection), pings_(pings), queue_(queue) {}

  // True when the message is the program's to consume (a ping, or one nobody here uses); false
  // for a message Qt acts on, which Qt then gets.
  bool handle(const xcb_client_message_event_t& event);

 private:
  void keepQueuedCallsGoing();
  void queuedCallsRan();
  bool qtActsOn(const xcb_client_message_event_t& event) const;

  const XConnection& x_;
  Pings& pings_;
  QObject& queue_;
  int messagesSinceQueuedCalls_ = 0;
  bool markerQueued_ = false;  // a queued call that tells when the queued calls run
  bool runningQueuedCalls_ = false;
  bool floodSeen_ = false;  // since the memory was last given back
};

}  // namespace x11
