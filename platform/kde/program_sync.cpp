#include "platform/kde/program_sync.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMetaObject>

#include "platform/kde/window_system.h"

namespace kde {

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
  // The same for the toolkit's own connection, which carries the key presses and focus changes
  // of the program's windows: Qt makes a round trip and delivers what it brought. Once more, so
  // that what handling those sent on that connection (the recorder's shortcuts inhibitor) has
  // reached KWin too.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QGuiApplication::sync();
    QGuiApplication::sync();
  }
  const QDBusMessage reply = call.createReply();
  QMetaObject::invokeMethod(
      this, [reply] { QDBusConnection::sessionBus().send(reply); }, Qt::QueuedConnection);
}

}  // namespace kde
