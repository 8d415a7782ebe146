#include "platform/control/bus_client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace control::bus {

namespace {

// The session bus's address, found the way libdbus finds it: the environment's, else the user's
// bus in the runtime folder, else X11 autolaunch (which finds a bus started that way).
std::string sessionBusAddress() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return address;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string path = std::string(runtime) + "/bus";
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
        status.st_uid == geteuid()) {
      if (char* escaped = dbus_address_escape_value(path.c_str())) {
        std::string address = std::string("unix:path=") + escaped;
        dbus_free(escaped);
        return address;
      }
    }
  }
  return "autolaunch:";
}

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

struct PendingUnref {
  void operator()(DBusPendingCall* pending) const { dbus_pending_call_unref(pending); }
};
using PendingCall = std::unique_ptr<DBusPendingCall, PendingUnref>;

bool allCompleted(const std::vector<PendingCall>& pending) {
  return std::all_of(pending.begin(), pending.end(), [](const PendingCall& call) {
    return !call || dbus_pending_call_get_completed(call.get());
  });
}

}  // namespace

std::string Error::message() const {
  if (!dbus_error_is_set(&error_))
    return "out of memory";
  return error_.message ? error_.message : "";
}

std::string Error::text() const {
  if (!dbus_error_is_set(&error_))
    return "out of memory";
  return std::string(error_.name) + ": " + message();
}

// The connection is driven by hand, dbus_connection_read_write_dispatch with the time left, so
// that neither a bus that stops reading nor one that stops answering holds the caller.
std::vector<Outcome> callAll(DBusConnection* connection, const std::vector<DBusMessage*>& calls,
                             Clock::time_point deadline) {
  std::vector<Outcome> outcomes(calls.size());
  std::vector<PendingCall> pending(calls.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    DBusPendingCall* sent = nullptr;
    if (!calls[i] ||
        !dbus_connection_send_with_reply(connection, calls[i], &sent, DBUS_TIMEOUT_INFINITE))
      continue;  // out of memory: the outcome's error stays unset
    if (!sent) {
      dbus_set_error(outcomes[i].error.get(), DBUS_ERROR_DISCONNECTED,
                     "The connection to the bus is closed");
      continue;
    }
    pending[i].reset(sent);
  }
  bool connected = true;
  while (connected && !allCompleted(pending) && Clock::now() < deadline)
    connected = dbus_connection_read_write_dispatch(connection, millisecondsLeft(deadline));
  for (size_t i = 0; i < calls.size(); ++i) {
    DBusPendingCall* call = pending[i].get();
    if (!call)
      continue;
    if (!dbus_pending_call_get_completed(call)) {
      dbus_pending_call_cancel(call);
      if (connected)
        dbus_set_error(outcomes[i].error.get(), DBUS_ERROR_NO_REPLY, "No answer in time");
      else
        dbus_set_error(outcomes[i].error.get(), DBUS_ERROR_DISCONNECTED,
                       "The bus closed the connection");
      continue;
    }
    Message reply(dbus_pending_call_steal_reply(call));
    if (reply && !dbus_set_error_from_message(outcomes[i].error.get(), reply.get()))
      outcomes[i].reply = std::move(reply);
  }
  return outcomes;
}

Message busDaemonCall(const char* method, const char* argument) {
  Message call(
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, method));
  if (call && argument &&
      !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID))
    call.reset();
  return call;
}

// The Hello is sent by hand rather than through dbus_bus_register(), which waits without end on a
// bus that hangs.
Connection connectToSessionBus(Clock::time_point deadline, Error& error, long largestMessage) {
  const std::string address = sessionBusAddress();
  Connection connection(dbus_connection_open_private(address.c_str(), error.get()));
  if (!connection)
    return nullptr;
  dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
  dbus_connection_set_max_message_size(connection.get(), largestMessage);
  const Message hello = busDaemonCall("Hello", nullptr);
  std::vector<Outcome> outcome = callAll(connection.get(), {hello.get()}, deadline);
  if (!outcome.front().reply) {
    dbus_move_error(outcome.front().error.get(), error.get());
    return nullptr;
  }
  return connection;
}

}  // namespace control::bus
