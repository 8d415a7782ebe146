#include "platform/kde/global_accel.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QList>
#include <QStringList>

namespace kde {

namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString kComponentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
const QString kComponent = QStringLiteral("pendulumware");
const QString kComponentName = QStringLiteral("Pendulumware");
const QString kActionName = QStringLiteral("Switch to the previous window");

// setShortcut's flags: the action is in use now (SetPresent), and its key is the one given, not
// one KGlobalAccel kept from before (NoAutoloading).
constexpr uint kSetPresent = 2;
constexpr uint kNoAutoloading = 4;
// A call the service does not answer in this time fails.
constexpr int kCallTimeoutMs = 5000;

// KGlobalAccel names an action by four texts: component and action, each as identifier and as
// the name its settings show.
QStringList actionId(const QString& action) {
  return {kComponent, action, kComponentName, kActionName};
}

// The component's object, which carries the presses: KGlobalAccel makes its path from the
// component's identifier.
QString componentPath() {
  return QStringLiteral("/component/") + kComponent;
}

// Blocks the calling thread until the reply or the timeout; a failure comes back as a message of
// error type.
QDBusMessage call(const QString& method, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  message.setArguments(arguments);
  return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
}

bool succeeded(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

GlobalAccel::GlobalAccel(std::function<void(const QString&)> pressed)
    : pressed_(std::move(pressed)) {}

GlobalAccel::~GlobalAccel() = default;

bool GlobalAccel::prepare() {
  // The cleanup below would also unregister live actions, so it must not run again once
  // preparation has succeeded.
  if (prepared_)
    return true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return false;
  // Qt can neither send nor read these list types over D-Bus until they are registered, so this
  // precedes the first call that uses them.
  qDBusRegisterMetaType<QList<int>>();
  qDBusRegisterMetaType<QList<QStringList>>();
  const QDBusReply<QList<QStringList>> actions =
      call(QStringLiteral("allActionsForComponent"), {QStringList{kComponent}});
  // Without the service prepared_ stays false and the next assign() tries again; any other error
  // only skips the cleanup.
  if (!actions.isValid() && actions.error().type() == QDBusError::ServiceUnknown)
    return false;
  if (actions.isValid()) {
    for (const QStringList& id : actions.value()) {
      if (id.size() > 1)
        call(QStringLiteral("unregister"), {kComponent, id.at(1)});
    }
  }
  // Connecting before the component exists is fine: the bus matches by path.
  prepared_ = bus.connect(kService, componentPath(), kComponentInterface,
                          QStringLiteral("globalShortcutPressed"), this,
                          SLOT(shortcutPressed(QString, QString, qlonglong))) &&
              bus.connect(kService, componentPath(), kComponentInterface,
                          QStringLiteral("globalShortcutReleased"), this,
                          SLOT(shortcutReleased(QString, QString, qlonglong)));
  return prepared_;
}

std::string GlobalAccel::assign(const QString& action, int qtKey) {
  if (!prepare())
    return "the desktop's shortcut service is not running";
  if (!succeeded(call(QStringLiteral("doRegister"), {actionId(action)})))
    return "the desktop's shortcut service did not answer";
  const QDBusReply<QList<int>> keys = call(
      QStringLiteral("setShortcut"),
      {actionId(action), QVariant::fromValue(QList<int>{qtKey}), kSetPresent | kNoAutoloading});
  // The reply lists the keys the action really got: a key held elsewhere gives a valid reply
  // without it.
  if (keys.isValid() && keys.value().contains(qtKey)) {
    // Asked now, when the component exists, so that the answer is normally cached before the first
    // press.
    reportsReleases();
    return {};
  }
  remove(action);
  if (!keys.isValid())
    return "the desktop's shortcut service did not answer";
  return "another program holds it";
}

void GlobalAccel::remove(const QString& action) {
  // Without this, an action removed while its key is down could keep its mark, and
  // shortcutPressed() would drop its next press after a new assign().
  held_.remove(action);
  call(QStringLiteral("unregister"), {kComponent, action});
}

void GlobalAccel::endPause() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return;
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                        QStringLiteral("blockGlobalShortcuts"));
  message.setArguments({false});
  message.setAutoStartService(false);
  bus.send(message);
}

bool GlobalAccel::reportsReleases() {
  if (!reportsReleases_) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, componentPath(), QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const QDBusReply<QString> description =
        QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
    // A failed call leaves the answer open, so the next caller asks again.
    if (!description.isValid())
      return false;
    reportsReleases_ = description.value().contains(QStringLiteral("globalShortcutReleased"));
  }
  return *reportsReleases_;
}

void GlobalAccel::shortcutPressed(const QString& component, const QString& action,
                                  qlonglong /*timestamp*/) {
  // With releases reported, the signals press, repeat, repeat, release call pressed_ once; without
  // them held_ stays empty and each signal counts as a press.
  if (component != kComponent || held_.contains(action))
    return;
  // Marked before the callback runs, since the callback may itself remove() the action and the
  // mark must not return afterwards.
  if (reportsReleases())
    held_.insert(action);
  if (pressed_)
    pressed_(action);
}

void GlobalAccel::shortcutReleased(const QString& component, const QString& action,
                                   qlonglong /*timestamp*/) {
  if (component == kComponent)
    held_.remove(action);
}

}  // namespace kde
