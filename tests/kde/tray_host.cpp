/*
 * Plays the desktop's side of a tray icon on the session bus. Items register over D-Bus and are
 * kept in items_, in order of arrival; menuAddress asks the first one where its menu lives.
 * menuRows fetches that menu and flattens it into rows, and choose finds a label among freshly
 * read rows and sends a click for its id. start has to succeed before an item can find the watcher
 * by name.
 */
#include "tests/kde/tray_host.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>

#include "tests/kde/event_wait.h"

namespace kde_test {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  return callServing(message);
}

// One node of GetLayout's tree, (ia{sv}av), its children appended depth first.
void readLayout(const QDBusArgument& node, std::vector<TrayHost::Row>& rows, bool top) {
  int id = 0;
  QVariantMap properties;
  node.beginStructure();
  node >> id >> properties;
  // The root node is only the container of the menu, so it gives no row. A property missing from
  // the map has its default, which is why visible and enabled fall back to true.
  if (!top && properties.value(QStringLiteral("type")).toString() != QStringLiteral("separator") &&
      properties.value(QStringLiteral("visible"), true).toBool()) {
    QString label = properties.value(QStringLiteral("label")).toString();
    label.remove('_');
    rows.push_back({id, label.toStdString(), properties.value("enabled", true).toBool()});
  }
  node.beginArray();
  while (!node.atEnd()) {
    QDBusVariant child;
    node >> child;
    // Each child is a variant around another node of the same shape, so the function calls itself.
    // This also happens below a node that gave no row itself.
    readLayout(child.variant().value<QDBusArgument>(), rows, false);
  }
  node.endArray();
  node.endStructure();
}

}  // namespace

std::string TrayHost::start() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The object is exported before the name is taken, so a client that sees the name appear can
  // call the watcher at once.
  if (!bus.registerObject(kWatcherPath, this,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                              QDBusConnection::ExportAllProperties)) {
    return "cannot export the tray watcher";
  }
  // Set before the name is requested, so the destructor also withdraws the export when only the
  // name could not be taken.
  registered_ = true;
  if (!bus.registerService(kWatcherService))
    return "cannot take the tray watcher's name";
  return "";
}

TrayHost::~TrayHost() {
  if (!registered_)
    return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(kWatcherService);
  bus.unregisterObject(kWatcherPath);
}

void TrayHost::RegisterStatusNotifierItem(const QString& service) {
  // The list grows before the signal goes out, so a listener that reads the property on hearing it
  // finds the new item.
  items_.append(service);
  emit StatusNotifierItemRegistered(service);
}

void TrayHost::RegisterStatusNotifierHost(const QString&) {}

std::optional<std::pair<QString, QString>> TrayHost::menuAddress() {
  if (items_.isEmpty())
    return std::nullopt;
  // An item names itself by its bus name, or by its object path on the caller's connection.
  const QString item = items_.front();
  // For example, ":1.7/Tray" gives the service ":1.7" and the path "/Tray", while ":1.7" alone
  // gets the default path.
  const qsizetype slash = item.indexOf('/');
  const QString service = slash < 0 ? item : item.left(slash);
  const QString path = slash < 0 ? QStringLiteral("/StatusNotifierItem") : item.mid(slash);
  const QDBusMessage reply = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("Get"), {kItemInterface, QStringLiteral("Menu")});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  // Properties.Get returns its value inside a variant, so the object path has to be unwrapped from
  // it first.
  const QVariant menu = reply.arguments().front().value<QDBusVariant>().variant();
  return std::make_pair(service, menu.value<QDBusObjectPath>().path());
}

std::optional<std::vector<TrayHost::Row>> TrayHost::menuRows() {
  const auto address = menuAddress();
  if (!address)
    return std::nullopt;
  const auto& [service, path] = *address;
  // The menu is about to show, as a host says before it draws the menu.
  call(service, path, kMenuInterface, QStringLiteral("AboutToShow"), {0});
  // The arguments ask for the tree below the root, id 0, to unlimited depth (-1) and with all
  // properties (empty list). The reply holds a revision number and then the layout, hence the
  // check for two arguments and the use of the second.
  const QDBusMessage reply =
      call(service, path, kMenuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList{}});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
    return std::nullopt;
  std::vector<Row> rows;
  readLayout(reply.arguments().at(1).value<QDBusArgument>(), rows, true);
  return rows;
}

bool TrayHost::choose(const std::string& label) {
  const auto rows = menuRows();
  const auto address = menuAddress();
  if (!rows || !address)
    return false;
  for (const Row& row : *rows) {
    // rfind with position 0 can match only at the start, so "Second" finds "Second Row" but "Row"
    // does not. The first match from the top wins.
    if (row.label.rfind(label, 0) != 0)
      continue;
    const QVariantList event = {row.id, QStringLiteral("clicked"),
                                QVariant::fromValue(QDBusVariant(0)),
                                static_cast<uint>(QDateTime::currentSecsSinceEpoch())};
    // Sent as a panel sends it, without waiting for the answer: a row that ends the program
    // (Quit) may end it before the answer goes out.
    QDBusMessage click = QDBusMessage::createMethodCall(address->first, address->second,
                                                        kMenuInterface, QStringLiteral("Event"));
    click.setArguments(event);
    // True means the message was queued for sending, not that the menu acted on it.
    return QDBusConnection::sessionBus().send(click);
  }
  return false;
}

}  // namespace kde_test
