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

}  // namespace gnome_test
