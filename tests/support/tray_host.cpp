#include "tests/support/tray_host.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

namespace test_support {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QString nextConnectionName(const char* role) {
  static std::atomic<unsigned> count{0};
  return QStringLiteral("test-tray-host-%1-%2").arg(QLatin1String(role)).arg(++count);
}

// An item names its bus name, its bus name and path, or only its path: then the caller's
// connection is the item's.
TrayHost::Item itemOf(const QString& named, const QString& sender, unsigned pid) {
  if (named.startsWith(QLatin1Char('/')))
    return {sender, named, pid};
  const qsizetype slash = named.indexOf(QLatin1Char('/'));
  if (slash < 0)
    return {named, kItemPath, pid};
  return {named.left(slash), named.mid(slash), pid};
}

// The watcher's side of the protocol: items register, a host is always there.
class WatcherObject : public QDBusVirtualObject {
 public:
  explicit WatcherObject(std::function<void(const TrayHost::Item&)> registered)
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

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    if (message.interface() == kProperties && member == QLatin1String("Get")) {
      const QString name = message.arguments().value(1).toString();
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
      const QString named = message.arguments().value(0).toString();
      names_.append(named);
      connection.send(message.createReply());
      const unsigned pid = connection.interface()->servicePid(message.service()).value();
      QDBusMessage news = QDBusMessage::createSignal(
          kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierItemRegistered"));
      news << named;
      connection.send(news);
      registered_(itemOf(named, message.service(), pid));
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
      return names_;
    if (name == QLatin1String("IsStatusNotifierHostRegistered"))
      return true;
    if (name == QLatin1String("ProtocolVersion"))
      return 0;
    return {};
  }

  std::function<void(const TrayHost::Item&)> registered_;
  QStringList names_;
};

// One node of GetLayout's tree, (ia{sv}av), its children appended depth first.
void readLayout(const QDBusArgument& node, std::vector<TrayHost::Row>& rows, bool top) {
  int id = 0;
  QVariantMap properties;
  node.beginStructure();
  node >> id >> properties;
  if (!top && properties.value(QStringLiteral("type")).toString() != QStringLiteral("separator") &&
      properties.value(QStringLiteral("visible"), true).toBool()) {
    QString label = properties.value(QStringLiteral("label")).toString();
    label.remove(QLatin1Char('_'));
    rows.push_back({id, label.toStdString(), properties.value("enabled", true).toBool()});
  }
  node.beginArray();
  while (!node.atEnd()) {
    QDBusVariant child;
    node >> child;
    readLayout(child.variant().value<QDBusArgument>(), rows, false);
  }
  node.endArray();
  node.endStructure();
}

}  // namespace

// The watcher on a connection and in a thread of its own, with its own event loop.
class TrayWatcher {
 public:
  TrayWatcher(const QString& busAddress, QObject* wake) : wake_(wake) {
    anchor_.moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        &anchor_, [this, busAddress] { setUp(busAddress); }, Qt::BlockingQueuedConnection);
  }
  // The connection stays open until the process ends: closing a QtDBus connection while its
  // thread still has work for it can crash that thread, and every test runs in a process of its
  // own. The name and the object leave the bus all the same, as when a tray host quits.
  ~TrayWatcher() {
    leave();
    QMetaObject::invokeMethod(
        &anchor_, [this] { delete object_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }

  std::string error() const { return error_; }

  void leave() {
    QMetaObject::invokeMethod(
        &anchor_,
        [this] {
          QDBusConnection bus(connectionName_);
          bus.unregisterService(kWatcherService);
          bus.unregisterObject(kWatcherPath);
        },
        Qt::BlockingQueuedConnection);
  }

  std::vector<TrayHost::Item> items() const {
    std::lock_guard lock(mutex_);
    return items_;
  }

 private:
  void setUp(const QString& busAddress) {
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress, connectionName_);
    object_ = new WatcherObject([this](const TrayHost::Item& item) {
      {
        std::lock_guard lock(mutex_);
        items_.push_back(item);
      }
      // Wakes a wait on the test's event loop.
      QMetaObject::invokeMethod(
          wake_, [] {}, Qt::QueuedConnection);
    });
    if (!bus.isConnected())
      error_ = "the tray host cannot connect to the bus";
    else if (!bus.registerVirtualObject(kWatcherPath, object_))
      error_ = "cannot export the tray watcher";
    else if (!bus.registerService(kWatcherService))
      error_ = "cannot take the tray watcher's name";
  }

  QObject* wake_;
  const QString connectionName_ = nextConnectionName("watcher");
  QThread thread_;
  QObject anchor_;  // lives in the thread: what is invoked on it runs there
  WatcherObject* object_ = nullptr;
  std::string error_;  // written before the constructor returns, read-only afterwards
  mutable std::mutex mutex_;
  std::vector<TrayHost::Item> items_;
};

TrayHost::TrayHost() : wake_(std::make_unique<QObject>()) {}

TrayHost::~TrayHost() = default;

std::string TrayHost::start(const std::string& busAddress) {
  QString address = QString::fromStdString(busAddress);
  if (address.isEmpty())
    address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  watcher_ = std::make_unique<TrayWatcher>(address, wake_.get());
  if (std::string failed = watcher_->error(); !failed.empty())
    return failed;
  clientName_ = nextConnectionName("client");
  client_ = QDBusConnection::connectToBus(address, clientName_);
  return client_->isConnected() ? "" : "the tray host's menu client cannot connect to the bus";
}

void TrayHost::leave() {
  if (watcher_)
    watcher_->leave();
}

std::vector<TrayHost::Item> TrayHost::items() const {
  return watcher_ ? watcher_->items() : std::vector<Item>{};
}

std::vector<unsigned> TrayHost::registeredPids() const {
  std::vector<unsigned> pids;
  for (const Item& item : items())
    pids.push_back(item.pid);
  return pids;
}

std::optional<TrayHost::Item> TrayHost::latestItem() const {
  const std::vector<Item> all = items();
  if (all.empty())
    return std::nullopt;
  return all.back();
}

std::optional<TrayHost::Item> TrayHost::waitForItem(std::chrono::milliseconds timeout) {
  waitUntil([this] { return latestItem().has_value(); }, timeout);
  return latestItem();
}

QDBusMessage TrayHost::callServing(const QDBusMessage& call) {
  QDBusPendingCallWatcher answer(client_->asyncCall(call, static_cast<int>(kPatience.count())));
  waitUntil([&] { return answer.isFinished(); });
  return answer.reply();
}

std::optional<QString> TrayHost::menuPath(const Item& item) {
  QDBusMessage get =
      QDBusMessage::createMethodCall(item.service, item.path, kProperties, QStringLiteral("Get"));
  get.setArguments({kItemInterface, QStringLiteral("Menu")});
  const QDBusMessage reply = callServing(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  const QVariant menu = reply.arguments().front().value<QDBusVariant>().variant();
  const QString path = menu.value<QDBusObjectPath>().path();
  if (path.isEmpty())
    return std::nullopt;
  return path;
}

std::optional<std::vector<TrayHost::Row>> TrayHost::menuRows(const Item& item,
                                                             const QString& path) {
  // The menu is about to show, as a host says before it draws the menu.
  QDBusMessage aboutToShow =
      QDBusMessage::createMethodCall(item.service, path, kMenuInterface, "AboutToShow");
  aboutToShow.setArguments({0});
  callServing(aboutToShow);
  QDBusMessage get = QDBusMessage::createMethodCall(item.service, path, kMenuInterface,
                                                    QStringLiteral("GetLayout"));
  get.setArguments({0, -1, QStringList()});
  const QDBusMessage reply = callServing(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
    return std::nullopt;
  std::vector<Row> rows;
  readLayout(reply.arguments().at(1).value<QDBusArgument>(), rows, true);
  return rows;
}

std::optional<std::vector<TrayHost::Row>> TrayHost::menuRows() {
  const std::optional<Item> item = latestItem();
  const std::optional<QString> path = item ? menuPath(*item) : std::nullopt;
  if (!path)
    return std::nullopt;
  return menuRows(*item, *path);
}

bool TrayHost::choose(const std::string& label, Match match) {
  const std::optional<Item> item = latestItem();
  const std::optional<QString> path = item ? menuPath(*item) : std::nullopt;
  const auto rows = path ? menuRows(*item, *path) : std::nullopt;
  if (!rows)
    return false;
  for (const Row& row : *rows) {
    if (match == Match::Whole ? row.label != label : row.label.rfind(label, 0) != 0)
      continue;
    QDBusMessage click =
        QDBusMessage::createMethodCall(item->service, *path, kMenuInterface, "Event");
    click.setArguments({row.id, QStringLiteral("clicked"),
                        QVariant::fromValue(QDBusVariant(QVariant(0))),
                        static_cast<uint>(QDateTime::currentSecsSinceEpoch())});
    // As a panel does, without waiting for the answer: a row that ends the program (Quit) may
    // end it before its answer has left.
    click.setAutoStartService(false);
    return client_->send(click);
  }
  return false;
}

}  // namespace test_support
