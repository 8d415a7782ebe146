#include "tests/gnome/bus_name_holder.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <atomic>
#include <map>
#include <string_view>

#include "platform/control/control_names.h"

namespace gnome_test {

namespace {

// Qt keeps connections by name and hands back the existing one when a name is reused, so each
// holder needs a fresh one: gnome-test-name-1, then -2.
QString nextConnectionName() {
  static std::atomic<unsigned> count{0};
  return QStringLiteral("gnome-test-name-%1").arg(++count);
}

// The header's Q_CLASSINFO spells the interface out as a literal; this copy of it stops the build
// if the control interface is renamed. Change both together.
constexpr std::string_view kStandInInterface = "io.github.pendulumware.Pendulumware";
static_assert(kStandInInterface == control::kInterface);

}  // namespace

BusNameHolder::BusNameHolder(const std::string& busAddress, const QString& name)
    : name_(name),
      connectionName_(nextConnectionName()),
      connection_(
          QDBusConnection::connectToBus(QString::fromStdString(busAddress), connectionName_)) {
  // False both when the bus cannot be reached and when the name could not be claimed; nothing is
  // thrown, so tests check owned().
  owned_ = connection_.isConnected() && connection_.registerService(name_);
}

BusNameHolder::~BusNameHolder() {
  release();
}

// The connection stays open until the process ends: closing a QtDBus connection while its
// thread still has work for it can crash that thread, and every test runs in a process of its
// own. The name leaves the bus all the same, as it does when its owner quits.
void BusNameHolder::release() {
  // Clearing the flag makes a second release do nothing, as when the destructor follows quit().
  if (owned_)
    connection_.unregisterService(name_);
  owned_ = false;
}

ProgramStandIn::ProgramStandIn(const std::string& busAddress)
    : name_(busAddress, QString::fromLatin1(control::kBusName)) {
  name_.connection().registerObject(QString::fromLatin1(control::kObjectPath), this,
                                    QDBusConnection::ExportAllSlots);
}

ExtensionsAppStandIn::ExtensionsAppStandIn(const std::string& busAddress)
    : name_(busAddress, QStringLiteral("io.github.pendulumware.TestExtensionsApp")) {
  name_.connection().registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAllSlots);
}

TrayHostStandIn::TrayHostStandIn(const std::string& busAddress)
    : name_(busAddress, QStringLiteral("org.kde.StatusNotifierWatcher")) {
  name_.connection().registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                    QDBusConnection::ExportAllSlots |
                                        QDBusConnection::ExportAllProperties |
                                        QDBusConnection::ExportAllSignals);
}

void TrayHostStandIn::RegisterStatusNotifierItem(const QString& service) {
  items_.push_back(service);
  // The caller's unique name, not `service`, is what later calls go to. message() is valid only
  // while a bus call is being handled, so this slot cannot be called directly.
  owners_.push_back(message().service());
  pids_.push_back(connection().interface()->servicePid(message().service()).value());
  emit StatusNotifierItemRegistered(service);
}

namespace {

// The ids of a dbusmenu layout's rows by their labels: (id, properties, children as variants).
void collectRows(const QDBusArgument& item, std::map<std::string, int>& rows) {
  int id = 0;
  QVariantMap properties;
  item.beginStructure();
  item >> id >> properties;
  // Submenus are flattened into one map, parents before children, and emplace keeps the first of
  // equal labels: with "Quit" at ids 3 and 7, 3 stays.
  rows.emplace(properties.value(QStringLiteral("label")).toString().toStdString(), id);
  item.beginArray();
  while (!item.atEnd()) {
    QDBusVariant child;
    item >> child;
    collectRows(child.variant().value<QDBusArgument>(), rows);
  }
  item.endArray();
  item.endStructure();
}

}  // namespace

bool TrayHostStandIn::chooseMenuRow(const std::string& title) {
  if (owners_.empty())
    return false;
  QDBusConnection& bus = name_.connection();
  QDBusMessage get = QDBusMessage::createMethodCall(
      owners_.back(), QStringLiteral("/StatusNotifierItem"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
  const QDBusMessage menuPath = bus.call(get);
  // An error reply or a value of another type falls through these conversions as a default, ending
  // in an empty path.
  const QString path =
      menuPath.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
  if (path.isEmpty())
    return false;
  QDBusMessage layout = QDBusMessage::createMethodCall(
      owners_.back(), path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
  // From the root row 0, to any depth (-1), with all properties (an empty list).
  layout << 0 << -1 << QStringList();
  const QDBusMessage reply = bus.call(layout);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
    return false;
  std::map<std::string, int> rows;
  collectRows(reply.arguments().at(1).value<QDBusArgument>(), rows);
  const auto row = rows.find(title);
  if (row == rows.end())
    return false;
  QDBusMessage click = QDBusMessage::createMethodCall(
      owners_.back(), path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
  // The trailing timestamp must be unsigned, as the interface's signature has it.
  click << row->second << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
  return bus.call(click).type() == QDBusMessage::ReplyMessage;
}

}  // namespace gnome_test
