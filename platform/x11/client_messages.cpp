#include "platform/x11/client_messages.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <algorithm>
#include <initializer_list>

namespace x11 {

namespace {

// Qt's pass over the X events it has read lasts until none is left, and only then does the event
// loop get to the calls the program queued: a hot key's switch, an activation report, a ping's
// answer. A client that sends messages as fast as the server takes them keeps that pass going for
// as long as it likes. After this many messages without the queued calls having run, they are run
// from here.
constexpr int kMessagesBeforeQueuedCallsRun = 4096;

bool oneOf(xcb_atom_t atom, std::initializer_list<xcb_atom_t> known) {
  return atom != XCB_ATOM_NONE && std::find(known.begin(), known.end(), atom) != known.end();
}

}  // namespace

void ClientMessages::queuedCallsRan() {
  markerQueued_ = false;
  messagesSinceQueuedCalls_ = 0;
  // Run by the event loop itself, Qt has handled every event it read: a flood is over. Qt held
  // what it read ahead of the program in memory of its own, which the allocator keeps unless told.
  if (floodSeen_ && !runningQueuedCalls_) {
    floodSeen_ = false;
    malloc_trim(0);
  }
}

void ClientMessages::keepQueuedCallsGoing() {
  if (!markerQueued_) {
    markerQueued_ = true;
    QMetaObject::invokeMethod(
        &queue_, [this] { queuedCallsRan(); }, Qt::QueuedConnection);
  }
  if (++messagesSinceQueuedCalls_ < kMessagesBeforeQueuedCallsRun || runningQueuedCalls_)
    return;
  // The marker is among them, behind the calls queued before it.
  floodSeen_ = true;
  runningQueuedCalls_ = true;
  QCoreApplication::sendPostedEvents(&queue_, QEvent::MetaCall);
  runningQueuedCalls_ = false;
  messagesSinceQueuedCalls_ = 0;
}

// The messages Qt's xcb platform acts on: the window manager's protocols, drag and drop, the
// tray's embedding, focus and the announcement of a new tray. Qt reads only format 32.
bool ClientMessages::qtActsOn(const xcb_client_message_event_t& event) const {
  if (event.format != 32)
    return false;
  const Atoms& a = x_.atoms();
  if (event.type != XCB_ATOM_NONE && event.type == a.wmProtocols) {
    return oneOf(event.data.data32[0], {a.wmDeleteWindow, a.wmTakeFocus, a.netWmPing,
                                        a.netWmSyncRequest, a.netWmContextHelp});
  }
  return oneOf(event.type, {a.xdndEnter, a.xdndPosition, a.xdndLeave, a.xdndDrop, a.xdndStatus,
                            a.xdndFinished, a.xembed, a.netActiveWindow, a.manager});
}

bool ClientMessages::handle(const xcb_client_message_event_t& event) {
  keepQueuedCallsGoing();
  if (pings_.handle(event))
    return true;
  return !qtActsOn(event);
}

}  // namespace x11
