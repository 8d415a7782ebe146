#include "platform/x11/desktop_state.h"

#include <QCoreApplication>
#include <QObject>

namespace x11 {

DesktopState::DesktopState()
    : queue_(new QObject(QCoreApplication::instance())),
      connection(XConnection::ofApplication()),
      writes(connection),
      model(connection, writes, *queue_),
      activations(model),
      hotKeys(connection, writes, *queue_),
      pings(connection, writes, *queue_),
      claim(connection, writes, pings),
      clientMessages(connection, pings, *queue_),
      keyCapture(connection, writes),
      filter_(*this) {
  QCoreApplication::instance()->installNativeEventFilter(&filter_);
}

DesktopState::~DesktopState() {
  // The queued calls and timers go first, while everything they reach is still here; the filters
  // leave the application's list as they are destroyed.
  delete queue_.data();
}

}  // namespace x11
