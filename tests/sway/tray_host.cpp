/*
 * Plays both ends of the tray protocol for the program: a watcher that accepts item registrations,
 * and a client that reads and clicks an item's menu. The Watcher answers the bus from
 * WatcherThread's own thread and hands each registered name through a callback to a list guarded
 * by a mutex. waitForItem gives the front of that list, and that name is the argument the menu
 * calls take. Those calls go over a second connection, block the calling thread, and ask for the
 * menu's path and layout anew each time, so nothing about the menu is kept between them.
 */
#include "tests/sway/tray_host.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <atomic>
#include <chrono>

namespace swaytest {

namespace {

using namespace std::chrono_literals;

// The limit of each single wait, not of a whole operation: chooseRow makes three blocking calls
// (path, layout, path again) and so can take up to 60s.
constexpr auto kWait = 20s;
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The watcher's side of the protocol: items register, a host is always there.
class Watcher : public QDBusVirtualObject {
 public:
  explicit Watcher(std::function<void(const QString&)> registered)
      : registered_(std::move(registered)) {}

  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.kde.StatusNotifierWatcher\">"
        "<method name=\"RegisterStatusNotifierItem\"><arg type=\"s\" direction=\"in\"/></method>"
        "<method name=\"RegisterStatusNotifierHost\"><arg type=\"s\" direction=\"in\"/></method>"
        "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
        "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
        "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
        "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
        "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
        "<signal name=\"StatusNotifierHostRegistered\"/>"
        "</interface>");
  }

  // Replies are sent by hand here. Returning true tells Qt the message is dealt with; false leaves
  // it to Qt to answer the caller with an error.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    if (message.interface() == kProperties && member == QLatin1String("Get")) {
      // Get carries the interface name first and the property name second.
      const QString name = message.arguments().value(1).toString();
      // Get must reply with a variant. Without the QDBusVariant wrapper the bare value would go
      // out, such as an i for the version, and the signature would not match.
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(property(name)))));
      return true;
    }
    if (message.interface() == kProperties && member == QLatin1String("GetAll")) {
      QVariantMap all;
      for (const char* name :
           {"RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered", "ProtocolVersion"})
        all.insert(QLatin1String(name), property(QLatin1String(name)));
      connection.send(message.createReply(all));
      return true;
    }
    if (member == QLatin1String("RegisterStatusNotifierItem")) {
      // An item names its bus name, or only its path: then the caller's name is the item's.
      QString item = message.arguments().value(0).toString();
      if (item.startsWith(QLatin1Char('/')))
        item = message.service();
      items_.append(item);
      // The reply goes out before the callback, so the item's call does not wait for the mutex the
      // callback takes.
      connection.send(message.createReply());
      registered_(item);
      return true;
    }
    if (member == QLatin1String("RegisterStatusNotifierHost")) {
      connection.send(message.createReply());
      return true;
    }
    return false;
  }

 private:
  QVariant property(const QString& name) const {
    if (name == QLatin1String("RegisteredStatusNotifierItems"))
      return items_;
    if (name == QLatin1String("IsStatusNotifierHostRegistered"))
      return true;
    if (name == QLatin1String("ProtocolVersion"))
      return 0;
    return {};
  }

  std::function<void(const QString&)> registered_;
  QStringList items_;
};

}  // namespace

// The watcher on a connection and in a thread of its own, with its own event loop.
class WatcherThread {
 public:
  explicit WatcherThread(const std::string& busAddress) {
    anchor_.moveToThread(&thread_);
    thread_.start();
    // The call is queued, so setUp runs once the thread's event loop does. busAddress is captured
    // by value because a late setUp may run after this constructor has timed out and returned.
    QMetaObject::invokeMethod(
        &anchor_, [this, busAddress] { setUp(busAddress); }, Qt::QueuedConnection);
    // The predicate also covers a setUp that finished before this wait began, whose notification
    // would otherwise be missed. After a timeout ready_ is still false, and error() reports that.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kWait, [this] { return ready_; });
  }
  // The watcher is a QObject of the thread, so it is deleted there, after the connection that
  // delivers messages to it is dropped. The blocking call ends before quit() stops the loop that
  // runs it; called from the thread itself it would deadlock.
  ~WatcherThread() {
    QMetaObject::invokeMethod(
        &anchor_,
        [this] {
          QDBusConnection::disconnectFromBus(QStringLiteral("tray-host-watcher"));
          delete watcher_;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    // The members are destroyed next, and destroying a QThread that still runs aborts the process.
    thread_.wait();
  }

  std::string error() {
    std::lock_guard lock(mutex_);
    return ready_ ? error_ : "the watcher's thread did not start";
  }

  // The name stays in the list, so repeated calls give the same first item even when others
  // register later.
  std::optional<std::string> waitForItem() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, kWait, [this] { return !items_.empty(); }))
      return std::nullopt;
    return items_.front();
  }

 private:
  // Runs in the thread, so the Watcher made here belongs to it and gets its messages there, even
  // while the test's thread is blocked.
  void setUp(const std::string& busAddress) {
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(busAddress),
                                                        QStringLiteral("tray-host-watcher"));
    std::string error;
    watcher_ = new Watcher([this](const QString& item) {
      std::lock_guard lock(mutex_);
      items_.push_back(item.toStdString());
      changed_.notify_all();
    });
    // The object is exported before the name is claimed: a client that sees the name appear may
    // call at once and must find the object there.
    if (!bus.isConnected())
      error = "cannot connect to the session bus";
    else if (!bus.registerVirtualObject(kWatcherPath, watcher_))
      error = "cannot export the watcher";
    else if (!bus.registerService(kWatcherService))
      error = "cannot own " + kWatcherService.toStdString();
    std::lock_guard lock(mutex_);
    error_ = error;
    ready_ = true;
    changed_.notify_all();
  }

  QThread thread_;
  QObject anchor_;  // lives in the thread: what is invoked on it runs there
  Watcher* watcher_ = nullptr;
  // Guards ready_, error_ and items_, which the thread writes and the test's thread reads.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ready_ = false;
  std::string error_;
  std::vector<std::string> items_;
};

// The two connections need different names, since connectToBus gives back the existing connection
// for a name already in use. The WatcherThread constructor has waited for setUp, so its error can
// be read straight away.
TrayHost::TrayHost(const std::string& busAddress)
    : client_(QDBusConnection::connectToBus(QString::fromStdString(busAddress),
                                            QStringLiteral("tray-host-client"))) {
  watcher_ = std::make_unique<WatcherThread>(busAddress);
  error_ = watcher_->error();
  if (error_.empty() && !client_.isConnected())
    error_ = "the menu's client cannot connect to the session bus";
}

TrayHost::~TrayHost() {
  watcher_.reset();
  // Frees the name, so that a later TrayHost opens a new connection, perhaps to another bus.
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-host-client"));
}

std::optional<std::string> TrayHost::waitForItem() {
  return watcher_->waitForItem();
}

std::optional<QString> TrayHost::menuPath(const std::string& item) {
  QDBusMessage get = QDBusMessage::createMethodCall(QString::fromStdString(item),
                                                    QStringLiteral("/StatusNotifierItem"),
                                                    kProperties, QStringLiteral("Get"));
  get.setArguments({kItemInterface, QStringLiteral("Menu")});
  const QDBusMessage reply = client_.call(get, QDBus::Block, static_cast<int>(kWait / 1ms));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  // The path is wrapped twice, in a variant and in an object path. A value of another type
  // converts to an empty path, which the next check turns into nothing.
  const QVariant menu = reply.arguments().front().value<QDBusVariant>().variant();
  const QString path = menu.value<QDBusObjectPath>().path();
  if (path.isEmpty())
    return std::nullopt;
  return path;
}

namespace {

// Stands in for TrayHost::Row, which is private and cannot be named by the free function below.
struct LayoutRow {
  int id = 0;
  QString label;
};

// One node of the layout, (ia{sv}av), and its children after it.
void readNode(const QDBusArgument& node, std::vector<LayoutRow>& rows, bool isRoot) {
  int id = 0;
  QVariantMap properties;
  node.beginStructure();
  node >> id >> properties;
  // The root only holds the menu and is no row itself. A node without a label, such as a
  // separator, is kept with an empty one.
  if (!isRoot)
    rows.push_back({id, properties.value(QStringLiteral("label")).toString()});
  node.beginArray();
  while (!node.atEnd()) {
    QDBusVariant child;
    node >> child;
    // Each child is a variant around a structure of the same shape. Recursing here puts a
    // submenu's rows right after the row that opens it.
    readNode(child.variant().value<QDBusArgument>(), rows, false);
  }
  node.endArray();
  node.endStructure();
}

}  // namespace

std::optional<std::vector<TrayHost::Row>> TrayHost::layout(const std::string& item) {
  const std::optional<QString> path = menuPath(item);
  if (!path)
    return std::nullopt;
  QDBusMessage get = QDBusMessage::createMethodCall(QString::fromStdString(item), *path,
                                                    kMenuInterface, QStringLiteral("GetLayout"));
  // Asks from the root (0), to any depth (-1), for all properties (the empty list).
  get.setArguments({0, -1, QStringList()});
  const QDBusMessage reply = client_.call(get, QDBus::Block, static_cast<int>(kWait / 1ms));
  // The reply holds a revision number and then the layout, hence two arguments and index 1 below.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
    return std::nullopt;
  std::vector<LayoutRow> rows;
  readNode(reply.arguments().at(1).value<QDBusArgument>(), rows, true);
  std::vector<Row> result;
  for (const LayoutRow& row : rows)
    result.push_back({row.id, row.label});
  return result;
}

std::optional<std::vector<QString>> TrayHost::menuRows(const std::string& item) {
  const std::optional<std::vector<Row>> rows = layout(item);
  if (!rows)
    return std::nullopt;
  std::vector<QString> labels;
  for (const Row& row : *rows)
    labels.push_back(row.label);
  return labels;
}

bool TrayHost::chooseRow(const std::string& item, const QString& label) {
  const std::optional<std::vector<Row>> rows = layout(item);
  const std::optional<QString> path = menuPath(item);
  if (!rows || !path)
    return false;
  // The label must match exactly, submenu rows count too, and of equal labels the topmost is
  // clicked.
  for (const Row& row : *rows) {
    if (row.label != label)
      continue;
    QDBusMessage click = QDBusMessage::createMethodCall(QString::fromStdString(item), *path,
                                                        kMenuInterface, QStringLiteral("Event"));
    // The last argument is a timestamp of type u; a plain 0 would be sent as i and change the
    // signature.
    click.setArguments(
        {row.id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QVariant(0))), 0u});
    // As a panel does, without waiting for the reply: a row that ends the program may end it
    // before its reply has left.
    click.setAutoStartService(false);
    // True means the message was queued for sending, not that the program has acted on it.
    return client_.send(click);
  }
  return false;
}

}  // namespace swaytest
