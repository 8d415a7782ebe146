#include "platform/x11/client_messages.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <algorithm>
#include <initializer_list>

#include "platform/x11/atoms.h"
#include "platform/x11/program_ping.h"

namespace x11 {

namespace {

// Qt's pass over the X events it has read lasts until none is left, and only then does the event
// loop get to the calls the program queued: a hot key's switch, an activation report, a ping's
// answer. A client that sends messages as fast as the server takes them keeps that pass going for
// as long as it likes. After this many messages without the queued calls having run, they are run
// from here.
constexpr int kMessagesBeforeQueuedCallsRun = 4096;

struct Flood {
  int messagesSinceQueuedCalls = 0;
  bool markerQueued = false;  // a queued call that tells when the queued calls run
  bool runningQueuedCalls = false;
  bool seen = false;  // since the memory was last given back
};

Flood& flood() {
  static Flood state;
  return state;
}

void queuedCallsRan() {
  Flood& f = flood();
  f.markerQueued = false;
  f.messagesSinceQueuedCalls = 0;
  // Run by the event loop itself, Qt has handled every event it read: a flood is over. Qt held
  // what it read ahead of the program in memory of its own, which the allocator keeps unless told.
  if (f.seen && !f.runningQueuedCalls) {
    f.seen = false;
    malloc_trim(0);
  }
}

void keepQueuedCallsGoing() {
  Flood& f = flood();
  if (!f.markerQueued) {
    f.markerQueued = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), queuedCallsRan, Qt::QueuedConnection);
  }
  if (++f.messagesSinceQueuedCalls < kMessagesBeforeQueuedCallsRun || f.runningQueuedCalls)
    return;
  // The marker is among them, behind the calls queued before it.
  f.seen = true;
  f.runningQueuedCalls = true;
  QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
  f.runningQueuedCalls = false;
  f.messagesSinceQueuedCalls = 0;
}

bool oneOf(xcb_atom_t atom, std::initializer_list<xcb_atom_t> known) {
  return atom != XCB_ATOM_NONE && std::find(known.begin(), known.end(), atom) != known.end();
}

// The messages Qt's xcb platform acts on: the window manager's protocols, drag and drop, the
// tray's embedding, focus and the announcement of a new tray. Qt reads only format 32.
bool qtActsOn(const xcb_client_message_event_t& event) {
  if (event.format != 32)
    return false;
  const Atoms& a = atoms();
  if (event.type != XCB_ATOM_NONE && event.type == a.wmProtocols) {
    return oneOf(event.data.data32[0], {a.wmDeleteWindow, a.wmTakeFocus, a.netWmPing,
                                        a.netWmSyncRequest, a.netWmContextHelp});
  }
  return oneOf(event.type, {a.xdndEnter, a.xdndPosition, a.xdndLeave, a.xdndDrop, a.xdndStatus,
                            a.xdndFinished, a.xembed, a.netActiveWindow, a.manager});
}

}  // namespace

bool handleClientMessage(const xcb_client_message_event_t& event) {
  keepQueuedCallsGoing();
  if (handlePing(event))
    return true;
  return !qtActsOn(event);
}

}  // namespace x11
