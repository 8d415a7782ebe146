#include "platform/control/control_service.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QMetaObject>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/control/control_client.h"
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
               "<method name=\"%5\"/>"
               "</interface>")
        .arg(QLatin1String(kInterface), QLatin1String(kToggleMethod),
             QLatin1String(kShowPreferencesMethod), QLatin1String(kQuitMethod),
             QLatin1String(kCheckForUpdatesMethod));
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
    if (member == QLatin1String(kCheckForUpdatesMethod))
      return &requests_.checkForUpdates;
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

// RequestName's flag and answers, as the bus daemon numbers them.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

// Asks for the name without queueing for it and without taking it from a holder (no
// replacement flag), waiting no longer for the answer than the command line waits: Qt's own
// call would wait 25 s on a bus that has stopped answering.
QDBusMessage requestName(QDBusConnection& bus) {
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  request << QString::fromLatin1(kBusName) << kDoNotQueue;
  return bus.call(request, QDBus::Block, kAnswerTimeoutMs);
}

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
  // Qt's connection waits without end for a bus that accepts connections but does not answer,
  // so the bus is asked first, with the command line's own time limit.
  if (const std::optional<std::string> why = sessionBusUnreachable()) {
    sayNoBus(QString::fromStdString(*why));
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
  const QDBusMessage claim = requestName(bus);
  const uint answer = claim.arguments().value(0).toUInt();
  if (claim.type() == QDBusMessage::ReplyMessage &&
      (answer == kPrimaryOwner || answer == kAlreadyOwner))
    return Claim::Owned;
  bus.unregisterObject(path);
  delete object;
  if (claim.type() != QDBusMessage::ReplyMessage) {
    sayNoBus(claim.errorName() + QStringLiteral(": ") + claim.errorMessage());
    return Claim::NoBus;
  }
  return Claim::HeldByAnotherCopy;
}

Claim serveProgram(Requests requests, Guard guard) {
  const Claim claim = serve(std::move(requests));
  if (claim != Claim::HeldByAnotherCopy)
    return claim;
  if (guard == Guard::BusName) {
    std::fputs("Pendulumware is already running in this session.\n", stderr);
    std::fflush(stderr);
    // Nothing of this copy is shown or registered yet; its bus connection goes with it.
    std::exit(EXIT_SUCCESS);
  }
  std::fprintf(stderr,
               "pendulumware: %s on the session bus is another copy's; \"pendulumware "
               "--toggle\" reaches that copy, not this one\n",
               kBusName);
  return claim;
}

}  // namespace control
