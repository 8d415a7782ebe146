#include "platform/control/bus_watch.h"

#include <dbus/dbus.h>

#include <QMetaObject>
#include <cstring>
#include <vector>

#include "platform/control/control_names.h"

namespace control {

// Read by the bus's thread, which may still be inside the filter when the watch goes: a listener
// is never freed, only silenced. A process makes a few at most, one per connection.
struct BusWatch::Listener {
  DBusConnection* connection = nullptr;
  QObject* context = nullptr;
  std::function<void(Event)> report;
  bool silenced = false;  // read and written on the context's thread only
};

namespace {

// Every listener made, so that each stays reachable for as long as the process runs.
void keep(BusWatch::Listener* listener) {
  static auto* listeners = new std::vector<BusWatch::Listener*>;
  listeners->push_back(listener);
}

bool isNameAcquired(DBusMessage* message) {
  const char* name = nullptr;
  // Only the bus daemon can send as org.freedesktop.DBus: no other client can pose as it.
  return dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameAcquired") &&
         dbus_message_has_sender(message, DBUS_SERVICE_DBUS) &&
         dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) &&
         std::strcmp(name, kBusName) == 0;
}

// Runs on the bus's thread, for each message before Qt's objects get it; it takes nothing away.
DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* data) {
  auto* listener = static_cast<BusWatch::Listener*>(data);
  BusWatch::Event event;
  if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected"))
    event = BusWatch::Event::Disconnected;
  else if (isNameAcquired(message))
    event = BusWatch::Event::NameAcquired;
  else
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  QMetaObject::invokeMethod(
      listener->context,
      [listener, event] {
        if (!listener->silenced)
          listener->report(event);
      },
      Qt::QueuedConnection);
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace

BusWatch::BusWatch(QDBusConnection& bus, QObject* context, std::function<void(Event)> report) {
  auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
  if (!connection)
    return;
  listener_ = new Listener{dbus_connection_ref(connection), context, std::move(report)};
  keep(listener_);
  if (!dbus_connection_add_filter(connection, filter, listener_, nullptr)) {
    dbus_connection_unref(connection);
    listener_->connection = nullptr;
  }
}

BusWatch::~BusWatch() {
  if (!listener_ || !listener_->connection)
    return;
  listener_->silenced = true;
  dbus_connection_remove_filter(listener_->connection, filter, listener_);
  dbus_connection_unref(listener_->connection);
  listener_->connection = nullptr;
}

}  // namespace control
