#pragma once
// What the control service hears from the bus itself on its connection: that the connection is
// lost, and that the bus has given it the program's name. Qt reports neither, so the service
// reads them from libdbus' own stream of messages, before Qt's objects see them.

#include <QDBusConnection>
#include <QObject>
#include <functional>

namespace control {

class BusWatch {
 public:
  enum class Event {
    Disconnected,  // the connection is gone for good
    NameAcquired,  // the bus daemon made this connection the owner of kBusName
  };

  // Reports each event to `report`, from the event loop of `context`'s thread, until the watch
  // goes. `context` must outlive the process's bus connections (the control service does).
  BusWatch(QDBusConnection& bus, QObject* context, std::function<void(Event)> report);
  ~BusWatch();
  BusWatch(const BusWatch&) = delete;
  BusWatch& operator=(const BusWatch&) = delete;

  struct Listener;

 private:
  Listener* listener_ = nullptr;
};

}  // namespace control
