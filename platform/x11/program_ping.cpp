#include "platform/x11/program_ping.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <cstdint>

#include "platform/x11/atoms.h"
#include "platform/x11/server_writes.h"

namespace x11 {

namespace {

struct Pings {
  xcb_window_t owner = XCB_WINDOW_NONE;
  uint64_t received = 0;  // pings so far
  uint32_t latestSerial = 0;
  // The answer waiting on the event loop: it covers the pings received before it was queued.
  bool answerQueued = false;
  uint64_t queuedCovers = 0;
  uint32_t queuedSerial = 0;
};

Pings& pings() {
  static Pings state;
  return state;
}

void answerQueuedPings();

void queueAnswer(Pings& p) {
  p.answerQueued = true;
  p.queuedCovers = p.received;
  p.queuedSerial = p.latestSerial;
  QMetaObject::invokeMethod(QCoreApplication::instance(), answerQueuedPings, Qt::QueuedConnection);
}

// A ping that came after this answer was queued may follow events whose work was queued after
// it: such pings wait for the next answer, queued behind that work.
void answerQueuedPings() {
  Pings& p = pings();
  p.answerQueued = false;
  if (p.owner == XCB_WINDOW_NONE)
    return;
  setCardinalProperty(p.owner, atoms().pendulumwarePong, p.queuedSerial);
  // While pings keep coming, each answer goes out with the next flush, the connection's own or
  // the last answer's; only the answer that leaves no ping unanswered is flushed at once.
  if (p.received != p.queuedCovers)
    queueAnswer(p);
  else
    flushRequests();
}

}  // namespace

void answerPingsOn(xcb_window_t owner) {
  pings().owner = owner;
}

bool handlePing(const xcb_client_message_event_t& event) {
  if (event.type == XCB_ATOM_NONE || event.type != atoms().pendulumwarePing)
    return false;
  Pings& p = pings();
  if (p.owner == XCB_WINDOW_NONE || event.window != p.owner || event.format != 32)
    return true;
  ++p.received;
  p.latestSerial = event.data.data32[0];
  // Queued, not answered here: the answer must come after what earlier events queued.
  if (!p.answerQueued)
    queueAnswer(p);
  return true;
}

}  // namespace x11
