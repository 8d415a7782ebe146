#include "tests/gnome/shell_stand_in.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>

#include "platform/gnome/extension_names.h"

namespace {

// One window as the extension lists it: (tissib).
struct ListedWindow {
  qulonglong id = 0;
  int pid = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ListedWindow& window) {
  argument.beginStructure();
  argument << window.id << window.pid << QStringLiteral("class") << QStringLiteral("title") << 0
           << false;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ListedWindow& window) {
  QString wmClass, title;
  int workspace = 0;
  bool minimized = false;
  argument.beginStructure();
  argument >> window.id >> window.pid >> wmClass >> title >> workspace >> minimized;
  argument.endStructure();
  return argument;
}

QString q(const char* text) {
  return QString::fromLatin1(text);
}

}  // namespace

Q_DECLARE_METATYPE(ListedWindow)

namespace gnome_test {

namespace {

QDBusMessage windowListAnswer(const QDBusMessage& call,
                              const std::vector<ShellStandIn::Window>& windows) {
  QList<ListedWindow> list;
  for (const ShellStandIn::Window& window : windows)
    list.push_back({window.id, window.pid});
  const qulonglong focused = windows.empty() ? 0 : windows.front().id;
  return call.createReply({QVariant(0), QVariant::fromValue(focused), QVariant::fromValue(list)});
}

// The extension's object; its calls come on the stand-in's thread.
class ExtensionObject final : public QDBusVirtualObject {
 public:
  explicit ExtensionObject(ShellStandIn::State& state) : state_(state) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != q(gnome::kExtensionInterface))
      return false;
    std::lock_guard<std::mutex> locked(state_.lock);
    if (message.member() == QStringLiteral("GetWindows")) {
      if (state_.hold) {
        message.setDelayedReply(true);
        state_.held.push_back(message);
        // Wakes the test's event loop, which waits for this.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        return true;
      }
      return connection.send(windowListAnswer(message, state_.windows));
    }
    if (message.member() == QStringLiteral("GrabAccelerator"))
      return connection.send(message.createReply(QVariant::fromValue(state_.nextAction++)));
    if (message.member() == QStringLiteral("UngrabAccelerator"))
      return connection.send(message.createReply(true));
    return false;
  }

 private:
  ShellStandIn::State& state_;
};

}  // namespace

ShellStandIn::ShellStandIn(const std::string& busAddress)
    : connectionName_(QStringLiteral("gnome-test-shell-stand-in")),
      connection_(
          QDBusConnection::connectToBus(QString::fromStdString(busAddress), connectionName_)) {
  qDBusRegisterMetaType<ListedWindow>();
  qDBusRegisterMetaType<QList<ListedWindow>>();
  auto* object = new ExtensionObject(state_);
  object_.reset(object);
  object->moveToThread(&thread_);
  thread_.start();
  serving_ = connection_.registerVirtualObject(q(gnome::kExtensionObjectPath), object) &&
             connection_.registerService(q(gnome::kShellBusName));
}

ShellStandIn::~ShellStandIn() {
  connection_.unregisterObject(q(gnome::kExtensionObjectPath));
  QDBusConnection::disconnectFromBus(connectionName_);
  thread_.quit();
  thread_.wait();
}

void ShellStandIn::setWindows(std::vector<Window> windows) {
  std::lock_guard<std::mutex> locked(state_.lock);
  state_.windows = std::move(windows);
}

void ShellStandIn::holdWindowLists(bool hold) {
  std::lock_guard<std::mutex> locked(state_.lock);
  state_.hold = hold;
}

size_t ShellStandIn::heldWindowLists() {
  std::lock_guard<std::mutex> locked(state_.lock);
  return state_.held.size();
}

void ShellStandIn::answerHeldWindowLists() {
  std::lock_guard<std::mutex> locked(state_.lock);
  for (const QDBusMessage& call : state_.held)
    connection_.send(windowListAnswer(call, state_.windows));
  state_.held.clear();
}

void ShellStandIn::sendServing() {
  send(QStringLiteral("Serving"));
}

void ShellStandIn::sendDisabling(bool untilUnlocked) {
  send(QStringLiteral("Disabling"), {untilUnlocked});
}

void ShellStandIn::sendAcceleratorActivated(uint32_t action) {
  send(QStringLiteral("AcceleratorActivated"), {QVariant::fromValue(action)});
}

void ShellStandIn::send(const QString& signal, const QList<QVariant>& arguments) {
  QDBusMessage message = QDBusMessage::createSignal(q(gnome::kExtensionObjectPath),
                                                    q(gnome::kExtensionInterface), signal);
  message.setArguments(arguments);
  connection_.send(message);
}

}  // namespace gnome_test
