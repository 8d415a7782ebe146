#include "platform/kde/program_sync.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QMetaObject>

#include "platform/kde/toolkit_connection.h"
#include "platform/kde/window_system.h"

namespace kde {

namespace {

// How long a sync waits for the compositor on the toolkit's connection.
constexpr std::chrono::milliseconds kToolkitDeadline{5000};

}  // namespace

ProgramSync::ProgramSync(WindowSystem& windows) : windows_(windows) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  registered_ = bus.isConnected() && bus.registerObject(QString::fromLatin1(kProgramSyncPath), this,
                                                        QDBusConnection::ExportAllSlots);
}

ProgramSync::~ProgramSync() {
  if (registered_)
    QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kProgramSyncPath));
}

void ProgramSync::Sync(const QDBusMessage& call) {
  call.setDelayedReply(true);
  // Everything the compositor sent before now is dispatched, and the activation reports it made
  // are queued; the answer goes after them.
  windows_.catchUp();
  // The same for the toolkit's own connection, which carries the key presses and closes of the
  // program's windows: handled at once. (QGuiApplication::sync() makes no round trip on Qt's
  // Wayland platform.) Then once more, so that what handling them sent on that connection (the
  // recorder's shortcuts inhibitor) has reached KWin as well.
  toolkit::roundtrip(kToolkitDeadline);
  toolkit::roundtrip(kToolkitDeadline);
  const QDBusMessage reply = call.createReply();
  QMetaObject::invokeMethod(
      this, [reply] { QDBusConnection::sessionBus().send(reply); }, Qt::QueuedConnection);
}

}  // namespace kde
