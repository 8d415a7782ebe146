#include "platform/gnome/shell_extension_client.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include "platform/gnome/extension_names.h"

namespace gnome {

namespace {

// Long enough for a Shell busy drawing a frame, short enough that a Shell that hangs holds the
// program up only briefly: the calls block the event loop.
constexpr int kCallTimeoutMs = 2000;

// The Shell's own numbers for an extension's state.
constexpr int kStateEnabled = 1;
constexpr int kStateDisabled = 2;
constexpr int kStateError = 3;
constexpr int kStateOutOfDate = 4;
constexpr int kStateInitialized = 6;
constexpr int kStateUninstalled = 99;

QString q(const char* text) {
  return QString::fromLatin1(text);
}

// A matching signature fixes the number and the types of the arguments, so callers index them
// without checking the length. A call that timed out comes back as an error message and fails here
// too.
bool isReply(const QDBusMessage& message, const char* signature) {
  return message.type() == QDBusMessage::ReplyMessage && message.signature() == q(signature);
}

// Meant for a message isReply() has turned down: one that is no error is then an answer of the
// wrong shape, and a lone string gives "unexpected answer (s)".
std::string errorText(const QDBusMessage& message) {
  if (message.type() == QDBusMessage::ErrorMessage)
    return (message.errorName() + QStringLiteral(": ") + message.errorMessage()).toStdString();
  return "unexpected answer (" + message.signature().toStdString() + ")";
}

// Reads one (tissib) structure and leaves the argument at the next one, which is what moves the
// loop in windowsFrom() on. The reads must keep the order of the signature. They go through Qt's
// own types because QDBusArgument has no operators for std::string.
ShellWindow windowFrom(const QDBusArgument& entry) {
  ShellWindow window;
  qulonglong id = 0;
  int pid = 0, workspace = -1;
  QString wmClass, title;
  bool minimized = false;
  entry.beginStructure();
  entry >> id >> pid >> wmClass >> title >> workspace >> minimized;
  entry.endStructure();
  window.id = id;
  window.pid = pid;
  window.wmClass = wmClass.toStdString();
  window.title = title.toStdString();
  window.workspace = workspace;
  window.minimized = minimized;
  return window;
}

// The Shell's words for the state, as numbers: it sends them as doubles.
int stateNumber(const QVariantMap& info) {
  // Without a "state" entry this gives 0, which is none of the states above: state() then reports
  // NotAnswering, and the signal counts as not enabled.
  return info.value(QStringLiteral("state")).toInt();
}

}  // namespace

ShellExtensionClient::ShellExtensionClient(QDBusConnection connection, Handlers handlers)
    : connection_(std::move(connection)), handlers_(std::move(handlers)) {
  connection_.connect(q(kShellBusName), q(kExtensionObjectPath), q(kExtensionInterface),
                      QStringLiteral("FocusChanged"), this, SLOT(onFocusChanged(qulonglong, int)));
  connection_.connect(q(kShellBusName), q(kExtensionObjectPath), q(kExtensionInterface),
                      QStringLiteral("AcceleratorActivated"), this,
                      SLOT(onAcceleratorActivated(uint)));
  connection_.connect(q(kShellBusName), q(kExtensionObjectPath), q(kExtensionInterface),
                      QStringLiteral("Serving"), this, SLOT(onServing()));
  connection_.connect(q(kShellBusName), q(kExtensionObjectPath), q(kExtensionInterface),
                      QStringLiteral("Disabling"), this, SLOT(onDisabling(bool)));
  connection_.connect(q(kShellBusName), q(kShellObjectPath), q(kShellExtensionsInterface),
                      QStringLiteral("ExtensionStateChanged"), this,
                      SLOT(onExtensionStateChanged(QString, QVariantMap)));
}

std::optional<ShellWindows> ShellExtensionClient::windows() {
  return windowsFrom(callExtension(QStringLiteral("GetWindows")));
}

void ShellExtensionClient::windowsLater(std::function<void(std::optional<ShellWindows>)> answered) {
  const QDBusMessage call =
      QDBusMessage::createMethodCall(q(kShellBusName), q(kExtensionObjectPath),
                                     q(kExtensionInterface), QStringLiteral("GetWindows"));
  // A child of this object: it goes, unanswered, with it.
  auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call, kCallTimeoutMs), this);
  // The watcher finishes on an error or a timeout as well, so the callback then gets nothing
  // instead of waiting forever.
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [watcher, answered = std::move(answered)] {
            // Deleted later, not here: the watcher is still emitting the signal, and it owns the
            // connection this lambda runs from.
            watcher->deleteLater();
            answered(windowsFrom(watcher->reply()));
          });
}

std::optional<ShellWindows> ShellExtensionClient::windowsFrom(const QDBusMessage& reply) {
  if (!isReply(reply, "ita(tissib)"))
    return std::nullopt;
  const QList<QVariant> arguments = reply.arguments();
  ShellWindows listed;
  listed.activeWorkspace = arguments.at(0).toInt();
  listed.focusWindow = arguments.at(1).toULongLong();
  // QtDBus hands over an array of structures still packed, so it is unpacked by hand.
  const QDBusArgument list = arguments.at(2).value<QDBusArgument>();
  list.beginArray();
  // The end meant is that of the array just opened. An empty array gives a list with no windows,
  // which callers can tell from no answer at all.
  while (!list.atEnd())
    listed.windows.push_back(windowFrom(list));
  list.endArray();
  return listed;
}

bool ShellExtensionClient::activate(uint64_t window) {
  // The number's C++ type decides its D-Bus type: qulonglong goes out as t, the type the window
  // ids arrive in.
  const QDBusMessage reply =
      callExtension(QStringLiteral("Activate"), {QVariant::fromValue(qulonglong(window))});
  return isReply(reply, "b") && reply.arguments().at(0).toBool();
}

std::optional<LayoutNames> ShellExtensionClient::keyboardLayout() {
  const QDBusMessage reply = callExtension(QStringLiteral("GetKeyboardLayout"));
  if (!isReply(reply, "sss"))
    return std::nullopt;
  const QList<QVariant> names = reply.arguments();
  return LayoutNames{names.at(0).toString().toStdString(), names.at(1).toString().toStdString(),
                     names.at(2).toString().toStdString()};
}

std::optional<uint32_t> ShellExtensionClient::grabAccelerator(const std::string& accelerator) {
  const QDBusMessage reply =
      callExtension(QStringLiteral("GrabAccelerator"), {QString::fromStdString(accelerator)});
  if (!isReply(reply, "u"))
    return std::nullopt;
  // A refusal comes back as a value of 0, so a caller that only checks for a value would take it
  // for a grab.
  return reply.arguments().at(0).toUInt();
}

void ShellExtensionClient::ungrabAccelerator(uint32_t action) {
  // Whatever the answer, the action is no longer the program's: a grab the extension no longer
  // knows was released with it.
  callExtension(QStringLiteral("UngrabAccelerator"), {QVariant::fromValue(uint(action))});
}

// Asks the Shell first, since it can answer while the extension is not running. The enabled and
// the not enabled states need a second call, so this can block for up to 4000 ms.
ExtensionState ShellExtensionClient::state() {
  QDBusMessage call = QDBusMessage::createMethodCall(q(kShellBusName), q(kShellObjectPath),
                                                     q(kShellExtensionsInterface),
                                                     QStringLiteral("GetExtensionInfo"));
  call << q(kExtensionUuid);
  const QDBusMessage reply = connection_.call(call, QDBus::Block, kCallTimeoutMs);
  if (!isReply(reply, "a{sv}"))
    return {ExtensionStatus::NoShell, errorText(reply)};
  // The map also arrives packed, and qdbus_cast unpacks it.
  const auto info = qdbus_cast<QVariantMap>(reply.arguments().at(0));
  if (info.isEmpty())
    return {ExtensionStatus::NotInstalled, {}};
  switch (stateNumber(info)) {
    case kStateEnabled:
      return stateOfEnabled();
    case kStateDisabled:
    case kStateInitialized:
      return stateOfNotEnabled();
    case kStateError:
      return {ExtensionStatus::Failed,
              info.value(QStringLiteral("error")).toString().toStdString()};
    case kStateOutOfDate:
      return {ExtensionStatus::OutOfDate, {}};
    case kStateUninstalled:
      return {ExtensionStatus::NotInstalled, {}};
    default:
      return {ExtensionStatus::NotAnswering,
              "the Shell gives the state " + std::to_string(stateNumber(info))};
  }
}

// The Shell runs it; whether what it runs answers in this program's version is another matter.
ExtensionState ShellExtensionClient::stateOfEnabled() {
  QDBusMessage get = QDBusMessage::createMethodCall(
      q(kShellBusName), q(kExtensionObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << q(kExtensionInterface) << QStringLiteral("Version");
  const QDBusMessage reply = connection_.call(get, QDBus::Block, kCallTimeoutMs);
  if (!isReply(reply, "v"))
    return {ExtensionStatus::NotAnswering, errorText(reply)};
  const QVariant version = reply.arguments().at(0).value<QDBusVariant>().variant();
  // The type is checked before the number because toUInt() would also convert a string or a double
  // that happens to hold the right version.
  if (version.metaType() != QMetaType::fromType<uint>() ||
      version.toUInt() != kExtensionInterfaceVersion) {
    return {ExtensionStatus::NotAnswering, "the extension speaks version " +
                                               version.toString().toStdString() +
                                               " of its interface, this program version " +
                                               std::to_string(kExtensionInterfaceVersion)};
  }
  return {ExtensionStatus::Answering, {}};
}

// Not enabled: by the user, or because every extension is switched off.
ExtensionState ShellExtensionClient::stateOfNotEnabled() {
  QDBusMessage get = QDBusMessage::createMethodCall(
      q(kShellBusName), q(kShellObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << q(kShellExtensionsInterface) << QStringLiteral("UserExtensionsEnabled");
  const QDBusMessage reply = connection_.call(get, QDBus::Block, kCallTimeoutMs);
  // When this question fails, the extensions count as switched on and the result is Disabled, as
  // the Shell has already said that this one is not running.
  const bool extensionsOff =
      isReply(reply, "v") && !reply.arguments().at(0).value<QDBusVariant>().variant().toBool();
  return {extensionsOff ? ExtensionStatus::ExtensionsOff : ExtensionStatus::Disabled, {}};
}

// A handler may be left empty. Calling an empty std::function would throw, so each slot tests its
// own first.
void ShellExtensionClient::onFocusChanged(qulonglong window, int pid) {
  if (handlers_.focusChanged)
    handlers_.focusChanged(window, pid);
}

void ShellExtensionClient::onAcceleratorActivated(uint action) {
  if (handlers_.acceleratorActivated)
    handlers_.acceleratorActivated(action);
}

void ShellExtensionClient::onServing() {
  if (handlers_.extensionServing)
    handlers_.extensionServing();
}

void ShellExtensionClient::onDisabling(bool untilUnlocked) {
  if (handlers_.extensionDisabling)
    handlers_.extensionDisabling(untilUnlocked);
}

void ShellExtensionClient::onExtensionStateChanged(const QString& uuid, const QVariantMap& state) {
  if (uuid != q(kExtensionUuid) || !handlers_.extensionEnabled)
    return;
  // Every state but 1 is reported as false, so a change from disabled (2) to error (3) gives false
  // again: the handler must bear repeats.
  handlers_.extensionEnabled(stateNumber(state) == kStateEnabled);
}

QDBusMessage ShellExtensionClient::callExtension(const QString& method,
                                                 const QList<QVariant>& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(q(kShellBusName), q(kExtensionObjectPath),
                                                     q(kExtensionInterface), method);
  call.setArguments(arguments);
  // Block runs no event loop while it waits, so no handler can be entered in the middle of a
  // caller's work.
  return connection_.call(call, QDBus::Block, kCallTimeoutMs);
}

}  // namespace gnome
