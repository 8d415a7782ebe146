#pragma once
// The control service's connection, for a desktop whose own calls must go out on the connection
// that owns the program's name. On GNOME the program's Shell extension serves only the current
// owner of that name: when the service connects again after a lost bus and claims the name on a
// new connection, the desktop's calls and signals must move there with it.

#include <QDBusConnection>
#include <functional>

namespace control {

using ConnectionUser = std::function<void(const QDBusConnection& connection)>;

// From now on the control service hands `use` each connection it is about to claim the name on:
// Qt's shared session-bus connection at the start, and the connection of its own making each
// time it connects again. `use` is called from the event loop before the name is asked for, so
// that whatever it sets up there (its signal subscriptions) is in place by the time the name is
// the connection's. Call it before the service starts; an empty function ends the sharing.
void shareConnectionWith(ConnectionUser use);

}  // namespace control
