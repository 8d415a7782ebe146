#include "platform/x11/program_ping.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/x11/atoms.h"
#include "platform/x11/server_writes.h"

namespace x11 {

namespace {

xcb_window_t& pingWindow() {
  static xcb_window_t window = XCB_WINDOW_NONE;
  return window;
}

}  // namespace

void answerPingsOn(xcb_window_t owner) {
  pingWindow() = owner;
}

bool handlePing(const xcb_client_message_event_t& event) {
  const xcb_window_t owner = pingWindow();
  if (owner == XCB_WINDOW_NONE || event.window != owner || event.format != 32 ||
      event.type == XCB_ATOM_NONE || event.type != atoms().pendulumwarePing)
    return false;
  const uint32_t serial = event.data.data32[0];
  // Queued, not answered here: the answer must come after what earlier events queued.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [owner, serial] { setCardinalProperty(owner, atoms().pendulumwarePong, serial); },
      Qt::QueuedConnection);
  return true;
}

}  // namespace x11
