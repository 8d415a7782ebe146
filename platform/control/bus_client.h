#pragma once
// The command line's own few pieces of libdbus: a private connection to the session bus and
// calls on it, every wait bounded by a deadline. libdbus' blocking calls are not used: they
// flush without a time limit, and dbus_bus_register() waits without end on a bus that accepts
// the connection and then answers nothing.

#include <dbus/dbus.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace control::bus {

using Clock = std::chrono::steady_clock;

struct ConnectionCloser {
  // A private connection is closed before its last reference goes.
  void operator()(DBusConnection* connection) const {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

class Error {
 public:
  Error() { dbus_error_init(&error_); }
  ~Error() { dbus_error_free(&error_); }
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  DBusError* get() { return &error_; }
  bool set() const { return dbus_error_is_set(&error_); }
  bool is(const char* name) const { return dbus_error_has_name(&error_, name); }
  // The error's message alone, as the peer or libdbus wrote it (not made fit for a terminal).
  std::string message() const;
  // "name: message", or a stand-in when libdbus had no memory left to say more.
  std::string text() const;

 private:
  DBusError error_;
};

// What one call came to: the reply, or null with `error` set (an error answer, no answer by the
// deadline, a lost connection, no memory).
struct Outcome {
  Message reply;
  Error error;
};

// A connection that has said Hello to the session bus by `deadline`; null with `error` set when
// there is no bus, it refused, or it did not answer in time. Messages to it larger than
// `largestMessage` end the connection instead of being read.
Connection connectToSessionBus(Clock::time_point deadline, Error& error,
                               long largestMessage = 1 << 20);

// Sends every call at once, then waits until each has its answer or the deadline has passed.
// The outcomes are in the calls' order. A null call (no memory to build it) fails alone.
std::vector<Outcome> callAll(DBusConnection* connection, const std::vector<DBusMessage*>& calls,
                             Clock::time_point deadline);

// A call to the bus daemon itself (org.freedesktop.DBus) with one string argument.
Message busDaemonCall(const char* method, const char* argument);

}  // namespace control::bus
