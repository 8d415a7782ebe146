#include "platform/control/control_object.h"

#include <malloc.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QMetaObject>
#include <algorithm>

#include "platform/control/control_names.h"
#include "platform/control/toggle_refusal.h"

namespace control {

namespace {

ToggleRefusal& toggleRefusal() {
  static ToggleRefusal refusal;
  return refusal;
}

void run(const std::function<void()>& callback) {
  if (callback)
    callback();
}

// A caller that asked for no reply (dbus-send without --print-reply) gets none.
void answer(const QDBusConnection& connection, const QDBusMessage& call,
            const QDBusMessage& reply) {
  if (call.isReplyRequired())
    connection.send(reply);
}

}  // namespace

void refuseToggleWhen(ToggleRefusal refusal) {
  toggleRefusal() = std::move(refusal);
}

ControlObject::ControlObject(platform::ControlRequests requests, QObject* parent)
    : QDBusVirtualObject(parent), requests_(std::move(requests)) {
  quietAfterFlood_.setSingleShot(true);
  connect(&quietAfterFlood_, &QTimer::timeout, this, [this] { giveBackMemory(); });
  toggleSettles_.setSingleShot(true);
  // Never early: the bound on switches a flood makes counts on it.
  toggleSettles_.setTimerType(Qt::PreciseTimer);
  connect(&toggleSettles_, &QTimer::timeout, this, [this] { toggleSettled(); });
}

QString ControlObject::introspect(const QString&) const {
  return QStringLiteral(
             "<interface name=\"%1\">"
             "<method name=\"%2\"/><method name=\"%3\"/><method name=\"%4\"/>"
             "<method name=\"%5\"/>"
             "</interface>")
      .arg(QLatin1String(kInterface), QLatin1String(kToggleMethod),
           QLatin1String(kShowPreferencesMethod), QLatin1String(kQuitMethod),
           QLatin1String(kCheckForUpdatesMethod));
}

bool ControlObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  noteCall();
  const bool ours = message.interface() == QLatin1String(kInterface);
  // Introspection, properties and the errors for other interfaces are Qt's.
  if (!ours && !message.interface().isEmpty())
    return false;
  const std::function<void()>* callback = callbackFor(message.member());
  if (!callback) {
    if (!ours)
      return false;
    answer(
        connection, message,
        message.createErrorReply(
            QDBusError::UnknownMethod,
            QStringLiteral("No method %1 in %2").arg(message.member(), QLatin1String(kInterface))));
    return true;
  }
  if (!message.signature().isEmpty()) {
    answer(connection, message,
           message.createErrorReply(QDBusError::InvalidArgs,
                                    QStringLiteral("%1 takes no arguments, not (%2)")
                                        .arg(message.member(), message.signature())));
    return true;
  }
  if (callback == &requests_.toggle) {
    if (const ToggleRefusal& refusal = toggleRefusal()) {
      if (const std::optional<std::string> why = refusal()) {
        answer(connection, message,
               message.createErrorReply(QLatin1String(kCannotSwitchError),
                                        QString::fromStdString(*why)));
        return true;
      }
    }
  }
  answer(connection, message, message.createReply());
  // After the answer and outside the D-Bus dispatch: the callback may open a modal alert.
  if (callback == &requests_.quit)
    runOnceTheBusHasTheAnswer(connection, callback);
  else if (callback == &requests_.toggle)
    toggle();
  else
    runSoon(callback);
  return true;
}

void ControlObject::noteCall() {
  if (++callsSinceTrim_ >= kFloodCalls)
    quietAfterFlood_.start(kQuietAfterFloodMs);
}

// The calls and their answers passed through the allocator's free lists, which keep the pages;
// once the flood is over they go back to the system.
void ControlObject::giveBackMemory() {
  callsSinceTrim_ = 0;
  malloc_trim(0);
}

const std::function<void()>* ControlObject::callbackFor(const QString& member) const {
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

void ControlObject::runSoon(const std::function<void()>* callback) {
  if (std::find(waiting_.begin(), waiting_.end(), callback) != waiting_.end())
    return;
  waiting_.push_back(callback);
  QMetaObject::invokeMethod(
      this,
      [this, callback] {
        std::erase(waiting_, callback);
        run(*callback);
      },
      Qt::QueuedConnection);
}

void ControlObject::toggle() {
  if (toggle_ == Toggle::Idle)
    startToggle();
  else
    toggleAgain_ = true;
}

void ControlObject::startToggle() {
  toggle_ = Toggle::Waiting;
  QMetaObject::invokeMethod(
      this,
      [this] {
        run(requests_.toggle);
        toggle_ = Toggle::Settling;
        toggleSettles_.start(kToggleSettleMs);
      },
      Qt::QueuedConnection);
}

void ControlObject::toggleSettled() {
  toggle_ = Toggle::Idle;
  if (!toggleAgain_)
    return;
  toggleAgain_ = false;
  startToggle();
}

// Quit ends the process, and an answer still on its way out would end with it. The bus answers
// a call of ours only once it has read everything sent before, the answer included.
void ControlObject::runOnceTheBusHasTheAnswer(const QDBusConnection& connection,
                                              const std::function<void()>* callback) {
  // A Quit that comes while one waits for the bus joins it.
  if (quitWaiting_)
    return;
  quitWaiting_ = true;
  const QDBusMessage getId = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
  QDBusConnection bus = connection;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(getId), this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, callback] {
    watcher->deleteLater();
    quitWaiting_ = false;
    run(*callback);
  });
}

}  // namespace control
