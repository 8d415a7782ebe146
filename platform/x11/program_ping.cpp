#include "platform/x11/program_ping.h"

#include <QMetaObject>
#include <QObject>

namespace x11 {

void Pings::queueAnswer() {
  answerQueued_ = true;
  queuedCovers_ = received_;
  queuedSerial_ = latestSerial_;
  if (beforeAnswer_) {
    beforeAnswer_([this] { answerQueued(); });
    return;
  }
  QMetaObject::invokeMethod(
      &queue_, [this] { answerQueued(); }, Qt::QueuedConnection);
}

// A ping that came after this answer was queued may follow events whose work was queued after
// it: such pings wait for the next answer, queued behind that work.
void Pings::answerQueued() {
  answerQueued_ = false;
  if (owner_ == XCB_WINDOW_NONE)
    return;
  writes_.setCardinalProperty(owner_, x_.atoms().pendulumwarePong, queuedSerial_);
  // While pings keep coming, each answer goes out with the next flush, the connection's own or
  // the last answer's; only the answer that leaves no ping unanswered is flushed at once.
  if (received_ != queuedCovers_)
    queueAnswer();
  else
    writes_.flush();
}

bool Pings::handle(const xcb_client_message_event_t& event) {
  if (event.type == XCB_ATOM_NONE || event.type != x_.atoms().pendulumwarePing)
    return false;
  if (owner_ == XCB_WINDOW_NONE || event.window != owner_ || event.format != 32)
    return true;
  ++received_;
  latestSerial_ = event.data.data32[0];
  // Queued, not answered here: the answer must come after what earlier events queued.
  if (!answerQueued_)
    queueAnswer();
  return true;
}

}  // namespace x11
