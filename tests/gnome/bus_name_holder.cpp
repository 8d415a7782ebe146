#include "tests/gnome/bus_name_holder.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <atomic>
#include <string_view>

#include "platform/control/control_names.h"

namespace gnome_test {

namespace {

QString nextConnectionName() {
  static std::atomic<unsigned> count{0};
  return QStringLiteral("gnome-test-name-%1").arg(++count);
}

constexpr std::string_view kStandInInterface = "io.github.pendulumware.Pendulumware";
static_assert(kStandInInterface == control::kInterface);

}  // namespace

BusNameHolder::BusNameHolder(const std::string& busAddress, const QString& name)
    : connectionName_(nextConnectionName()),
      connection_(
          QDBusConnection::connectToBus(QString::fromStdString(busAddress), connectionName_)) {
  owned_ = connection_.isConnected() && connection_.registerService(name);
}

BusNameHolder::~BusNameHolder() {
  release();
}

void BusNameHolder::release() {
  owned_ = false;
  // The connection closes once nothing refers to it any more.
  connection_ = QDBusConnection(QString());
  QDBusConnection::disconnectFromBus(connectionName_);
}

ProgramStandIn::ProgramStandIn(const std::string& busAddress)
    : name_(busAddress, QString::fromLatin1(control::kBusName)) {
  name_.connection().registerObject(QString::fromLatin1(control::kObjectPath), this,
                                    QDBusConnection::ExportAllSlots);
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
  pids_.push_back(connection().interface()->servicePid(message().service()).value());
  emit StatusNotifierItemRegistered(service);
}

}  // namespace gnome_test
