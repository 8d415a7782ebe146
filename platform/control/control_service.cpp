#include "platform/control/control_service.h"

#include <dbus/dbus.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/control/bus_watch.h"
#include "platform/control/control_client.h"
#include "platform/control/control_names.h"
#include "platform/control/control_object.h"
#include "platform/control/shared_connection.h"
#include "platform/control/terminal_text.h"

namespace control {

namespace {

// RequestName's flag and answers, as the bus daemon numbers them.
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kInQueue = 2;
constexpr uint kAlreadyOwner = 4;

constexpr int kLongestRetryMs = 60000;
constexpr const char* kOwnConnectionPrefix = "pendulumware-control-";

ConnectionUser& connectionUser() {
  static ConnectionUser use;
  return use;
}

void say(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

std::string text(const QString& from) {
  return from.toStdString();
}

struct NameRequest {
  std::optional<uint> answer;  // nothing when the bus refused or did not answer
  std::string error;
};

// Asks for the name without taking it from a holder (no replacement flag), waiting no longer for
// the answer than the command line waits: Qt's own call would wait 25 s on a bus that has
// stopped answering.
NameRequest requestName(QDBusConnection& bus, uint flags) {
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  request << QString::fromLatin1(kBusName) << flags;
  const QDBusMessage reply = bus.call(request, QDBus::Block, kAnswerTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage)
    return {std::nullopt, text(reply.errorName() + QStringLiteral(": ") + reply.errorMessage())};
  return {reply.arguments().value(0).toUInt(), {}};
}

// Qt 6.4 turns reading back on from whichever thread frees the message that took the connection
// over libdbus' limit of messages held at once (63 MB by default), which from the event loop's
// thread does nothing: after one call of 64 MB the connection would never be read again. Without
// a limit nothing is paused; a message is held only until the event loop has answered it, and no
// bus sends one over 128 MB.
void neverPauseReading(QDBusConnection& bus) {
  auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
  if (!connection)
    return;
  dbus_connection_set_max_received_size(connection, LONG_MAX);
  dbus_connection_set_max_received_unix_fds(connection, LONG_MAX);
}

class ControlService final : public QObject {
 public:
  ControlService(platform::ControlRequests requests, Guard guard)
      : requests_(std::move(requests)), guard_(guard) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { reconnect(); });
  }

  Claim start() {
    // The launcher found the bus not answering before Qt could wait on it.
    if (const std::optional<std::string> why = launcherFoundNoSessionBus()) {
      say(noSessionBusLine(*why));
      return Claim::NoBus;
    }
    // Qt's connection waits without end for a bus that accepts connections but does not answer,
    // so the bus is asked first, within the command line's time limit.
    if (const std::optional<std::string> why = sessionBusUnreachable()) {
      say(noSessionBusLine(*why));
      return Claim::NoBus;
    }
    const Claim claim = attach(QDBusConnection::sessionBus(), true);
    if (claim == Claim::NoBus || (claim == Claim::HeldByAnotherCopy && guard_ == Guard::BusName))
      detach();
    return claim;
  }

 private:
  // Puts the object on `bus` and claims the name there. On the first start with the name as the
  // guard, a copy that finds another copy holding it does not wait for it.
  Claim attach(QDBusConnection bus, bool firstStart) {
    if (!bus.isConnected()) {
      say(noSessionBusLine(text(bus.lastError().message())));
      return Claim::NoBus;
    }
    bus_ = bus;
    neverPauseReading(bus_);
    if (const ConnectionUser& use = connectionUser())
      use(bus_);
    watch_ = std::make_unique<BusWatch>(bus_, this, [this](BusWatch::Event event) {
      if (event == BusWatch::Event::Disconnected)
        lost();
      else
        acquired();
    });
    // The object is there before the name: whoever finds the name finds the methods.
    object_ = new ControlObject(requests_, this);
    const QString path = QLatin1String(kObjectPath);
    if (!bus_.registerVirtualObject(path, object_)) {
      say(noSessionBusLine(text(QStringLiteral("the object path %1 is taken").arg(path))));
      return Claim::NoBus;
    }
    return claim(firstStart);
  }

  Claim claim(bool firstStart) {
    const NameRequest first = requestName(bus_, kDoNotQueue);
    if (!first.answer) {
      say(noSessionBusLine(first.error));
      return Claim::NoBus;
    }
    if (*first.answer == kPrimaryOwner || *first.answer == kAlreadyOwner)
      return owned();
    const NameHolder holder = findNameHolder();
    const bool heldByTheProgram =
        holder.kind == NameHolder::Kind::Program || holder.kind == NameHolder::Kind::Unknown;
    if (firstStart && guard_ == Guard::BusName && heldByTheProgram)
      return Claim::HeldByAnotherCopy;
    const NameRequest queued = requestName(bus_, 0);
    if (!queued.answer || (*queued.answer != kInQueue && *queued.answer != kPrimaryOwner &&
                           *queued.answer != kAlreadyOwner)) {
      say(noSessionBusLine(queued.answer ? "the bus refused the name" : queued.error));
      return Claim::NoBus;
    }
    if (*queued.answer != kInQueue)
      return owned();
    waiting_ = true;
    if (heldByTheProgram) {
      say(std::string("pendulumware: ") + kBusName +
          " on the session bus is another copy's; \"pendulumware --toggle\" reaches that copy, "
          "and this one once that copy has left\n");
      return Claim::HeldByAnotherCopy;
    }
    say("pendulumware: " + holder.description + " holds " + kBusName +
        " on the session bus but is not Pendulumware; \"pendulumware --toggle\" reaches this "
        "copy once it lets the name go\n");
    return Claim::HeldByAnotherProgram;
  }

  Claim owned() {
    waiting_ = false;
    retryDelayMs_ = 0;
    return Claim::Owned;
  }

  // The bus gave this copy the name it waited for.
  void acquired() {
    if (!waiting_)
      return;
    waiting_ = false;
    say(std::string("pendulumware: ") + kBusName +
        " on the session bus is this copy's now; \"pendulumware --toggle\" reaches it\n");
  }

  void lost() {
    say("pendulumware: the connection to the session bus was lost; connecting again\n");
    detach();
    retry_.start(0);
  }

  void reconnect() {
    // As at the start, the bus is asked first within a time limit.
    if (!sessionBusUnreachable()) {
      const QString name = QLatin1String(kOwnConnectionPrefix) + QString::number(++connections_);
      const Claim claim =
          attach(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name), false);
      if (claim != Claim::NoBus) {
        say("pendulumware: connected to the session bus again\n");
        return;
      }
      detach();
    }
    retryDelayMs_ = std::clamp(retryDelayMs_ * 2, 1000, kLongestRetryMs);
    retry_.start(retryDelayMs_);
  }

  void detach() {
    watch_.reset();
    if (object_) {
      bus_.unregisterObject(QLatin1String(kObjectPath));
      object_->deleteLater();
      object_ = nullptr;
    }
    waiting_ = false;
    // A connection of the service's own making goes; Qt's shared one stays Qt's.
    const QString name = bus_.name();
    bus_ = QDBusConnection(QString());
    if (name.startsWith(QLatin1String(kOwnConnectionPrefix)))
      QDBusConnection::disconnectFromBus(name);
  }

  const platform::ControlRequests requests_;
  const Guard guard_;
  QDBusConnection bus_{QString()};
  std::unique_ptr<BusWatch> watch_;
  ControlObject* object_ = nullptr;
  bool waiting_ = false;
  QTimer retry_;
  int retryDelayMs_ = 0;
  int connections_ = 0;
};

}  // namespace

void shareConnectionWith(ConnectionUser use) {
  connectionUser() = std::move(use);
}

Claim serve(platform::ControlRequests requests, Guard guard) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    say(noSessionBusLine("the program's event loop is not set up yet"));
    return Claim::NoBus;
  }
  // It lives as long as the process: the bus's thread may report to it until the very end.
  static ControlService* service = nullptr;
  service = new ControlService(std::move(requests), guard);
  return service->start();
}

Claim serveProgram(platform::ControlRequests requests, Guard guard) {
  const Claim claim = serve(std::move(requests), guard);
  if (claim == Claim::HeldByAnotherCopy && guard == Guard::BusName) {
    say("Pendulumware is already running in this session.\n");
    // Nothing of this copy is shown or registered yet; its bus connection goes with it.
    std::exit(EXIT_SUCCESS);
  }
  return claim;
}

}  // namespace control
