#include "platform/control/control_service.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <cstdio>

#include "platform/control/control_names.h"

namespace control {

namespace {

// The object at kObjectPath. It reads each call itself rather than exporting slots, so that a call
// with arguments is refused as such (InvalidArgs) and reaches no handler. Qt's D-Bus thread posts
// each call to this object's thread, so handleMessage runs from the event loop.
class ControlObject final : public QDBusVirtualObject {
 public:
  ControlObject(Requests requests, QObject* parent)
      : QDBusVirtualObject(parent), requests_(std::move(requests)) {}

  QString introspect(const QString&) const override {
    return QStringLiteral(
               "<interface name=\"%1\">"
               "<method name=\"%2\"/><method name=\"%3\"/><method name=\"%4\"/>"
               "</interface>")
        .arg(QLatin1String(kInterface), QLatin1String(kToggleMethod),
             QLatin1String(kShowPreferencesMethod), QLatin1String(kQuitMethod));
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const bool ours = message.interface() == QLatin1String(kInterface);
    // Introspection, properties and the errors for other interfaces are Qt's.
    if (!ours && !message.interface().isEmpty())
      return false;
    const std::function<void()>* handler = handlerFor(message.member());
    if (!handler) {
      if (!ours)
        return false;
      answer(connection, message,
             message.createErrorReply(QDBusError::UnknownMethod,
                                      QStringLiteral("No method %1 in %2")
                                          .arg(message.member(), QLatin1String(kInterface))));
      return true;
    }
    if (!message.signature().isEmpty()) {
      answer(connection, message,
             message.createErrorReply(QDBusError::InvalidArgs,
                                      QStringLiteral("%1 takes no arguments, not (%2)")
                                          .arg(message.member(), message.signature())));
      return true;
    }
    answer(connection, message, message.createReply());
    // After the answer and outside the D-Bus dispatch: the handler may open a modal alert.
    if (handler == &requests_.quit)
      runOnceTheBusHasTheAnswer(connection, handler);
    else
      QMetaObject::invokeMethod(
          this, [handler] { run(*handler); }, Qt::QueuedConnection);
    return true;
  }

 private:
  const std::function<void()>* handlerFor(const QString& member) const {
    if (member == QLatin1String(kToggleMethod))
      return &requests_.toggle;
    if (member == QLatin1String(kShowPreferencesMethod))
      return &requests_.showPreferences;
    if (member == QLatin1String(kQuitMethod))
      return &requests_.quit;
    return nullptr;
  }

  static void run(const std::function<void()>& handler) {
    if (handler)
      handler();
  }

  // Quit ends the process, and an answer still on its way out would end with it. The bus answers
  // a call of ours only once it has read everything sent before, the answer included.
  void runOnceTheBusHasTheAnswer(const QDBusConnection& connection,
                                 const std::function<void()>* handler) {
    const QDBusMessage getId = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    QDBusConnection bus = connection;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(getId), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, handler] {
      watcher->deleteLater();
      run(*handler);
    });
  }

  // A caller that asked for no reply (dbus-send without --print-reply) gets none.
  static void answer(const QDBusConnection& connection, const QDBusMessage& call,
                     const QDBusMessage& reply) {
    if (call.isReplyRequired())
      connection.send(reply);
  }

  const Requests requests_;
};

void sayNoBus(const QString& why) {
  std::fprintf(stderr,
               "pendulumware: no session bus (%s); \"pendulumware --toggle\" cannot reach this "
               "copy\n",
               qPrintable(why));
}

}  // namespace

Claim serve(Requests requests) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    sayNoBus(QStringLiteral("the program's event loop is not set up yet"));
    return Claim::NoBus;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    sayNoBus(bus.lastError().message());
    return Claim::NoBus;
  }
  // The object is there before the name: whoever finds the name finds the methods.
  auto* object = new ControlObject(std::move(requests), app);
  const QString path = QLatin1String(kObjectPath);
  if (!bus.registerVirtualObject(path, object)) {
    delete object;
    sayNoBus(QStringLiteral("the object path %1 is taken in this process").arg(path));
    return Claim::NoBus;
  }
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claim =
      bus.interface()->registerService(QLatin1String(kBusName),
                                       QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement);
  if (claim.isValid() && claim.value() == QDBusConnectionInterface::ServiceRegistered)
    return Claim::Owned;
  bus.unregisterObject(path);
  delete object;
  if (!claim.isValid()) {
    sayNoBus(claim.error().name() + QStringLiteral(": ") + claim.error().message());
    return Claim::NoBus;
  }
  return Claim::HeldByAnotherCopy;
}

}  // namespace control
