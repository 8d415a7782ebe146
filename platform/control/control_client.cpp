#include "platform/control/control_client.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/control/control_names.h"

namespace control {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a busy machine, short enough that a key binding never seems to hang.
constexpr std::chrono::milliseconds kAnswerTimeout{kAnswerTimeoutMs};

constexpr const char* kUsage = "usage: pendulumware [--toggle | --preferences | --quit | --help]";

constexpr const char* kHelp =
    "usage: pendulumware [--toggle | --preferences | --quit | --help]\n"
    "\n"
    "With no option, starts Pendulumware in the background: one copy per session, in the tray.\n"
    "Its shortcut brings back the window that was in front before the current one.\n"
    "\n"
    "  --toggle       the running copy switches back, as its shortcut does\n"
    "  --preferences  the running copy opens its preferences window\n"
    "  --quit         the running copy quits\n"
    "  --help         shows this text\n"
    "\n"
    "Where Pendulumware cannot take a shortcut itself, bind \"pendulumware --toggle\" to a key\n"
    "in the window manager's or compositor's settings.\n";

struct Option {
  std::string_view name;
  Command command;
};
constexpr Option kOptions[] = {
    {"--toggle", Command::Toggle},
    {"--preferences", Command::ShowPreferences},
    {"--quit", Command::Quit},
};

const char* methodOf(Command command) {
  switch (command) {
    case Command::Toggle:
      return kToggleMethod;
    case Command::ShowPreferences:
      return kShowPreferencesMethod;
    case Command::Quit:
      return kQuitMethod;
  }
  return kToggleMethod;
}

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

class BusError {
 public:
  BusError() { dbus_error_init(&error_); }
  ~BusError() { dbus_error_free(&error_); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  DBusError* get() { return &error_; }
  bool is(const char* name) const { return dbus_error_has_name(&error_, name); }
  // "name: message", or a stand-in when libdbus had no memory left to say more.
  std::string text() const {
    if (!dbus_error_is_set(&error_))
      return "out of memory";
    return std::string(error_.name) + ": " + (error_.message ? error_.message : "");
  }

 private:
  DBusError error_;
};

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

// Sends the call and waits for its answer until the deadline. Null on an error answer, a
// timeout or a lost connection, with `error` saying which. The connection is driven by hand:
// libdbus's own blocking call first flushes with no time limit, and a bus that has stopped
// reading never lets a flush end.
Message call(DBusConnection* connection, DBusMessage* message, Clock::time_point deadline,
             BusError& error) {
  DBusPendingCall* sent = nullptr;
  if (!message ||
      !dbus_connection_send_with_reply(connection, message, &sent, DBUS_TIMEOUT_INFINITE)) {
    return nullptr;  // out of memory
  }
  if (!sent) {
    dbus_set_error(error.get(), DBUS_ERROR_DISCONNECTED, "The connection to the bus is closed");
    return nullptr;
  }
  const PendingCall pending(sent);
  while (!dbus_pending_call_get_completed(sent)) {
    if (Clock::now() >= deadline) {
      dbus_pending_call_cancel(sent);
      dbus_set_error(error.get(), DBUS_ERROR_NO_REPLY, "No answer within %lld ms",
                     static_cast<long long>(kAnswerTimeout.count()));
      return nullptr;
    }
    if (!dbus_connection_read_write_dispatch(connection, millisecondsLeft(deadline))) {
      dbus_set_error(error.get(), DBUS_ERROR_DISCONNECTED, "The bus closed the connection");
      return nullptr;
    }
  }
  Message reply(dbus_pending_call_steal_reply(sent));
  if (!reply || dbus_set_error_from_message(error.get(), reply.get()))
    return nullptr;
  return reply;
}

// A connection that has said Hello to the bus. The Hello is sent by hand rather than through
// dbus_bus_get(), which waits without end on a bus that hangs.
Connection connectToSessionBus(Clock::time_point deadline, BusError& error) {
  const std::string address = sessionBusAddress();
  Connection connection(dbus_connection_open_private(address.c_str(), error.get()));
  if (!connection)
    return nullptr;
  dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
  const Message hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                   DBUS_INTERFACE_DBUS, "Hello"));
  if (!call(connection.get(), hello.get(), deadline, error))
    return nullptr;
  return connection;
}

}  // namespace

Invocation parseArguments(int argc, const char* const* argv) {
  Invocation invocation;
  if (argc <= 1)
    return invocation;
  const std::string_view first = argv[1];
  if (first == "-session" && argc == 3)
    return invocation;
  if (argc > 2) {
    invocation.kind = Invocation::Kind::BadUsage;
    invocation.notUnderstood = argv[2];
    return invocation;
  }
  if (first == "--help") {
    invocation.kind = Invocation::Kind::ShowHelp;
    return invocation;
  }
  for (const Option& option : kOptions) {
    if (first == option.name) {
      invocation.kind = Invocation::Kind::AskRunningCopy;
      invocation.command = option.command;
      return invocation;
    }
  }
  invocation.kind = Invocation::Kind::BadUsage;
  invocation.notUnderstood = first;
  return invocation;
}

int askRunningCopy(Command command) {
  const Clock::time_point deadline = Clock::now() + kAnswerTimeout;
  BusError error;
  const Connection connection = connectToSessionBus(deadline, error);
  if (!connection) {
    std::fprintf(stderr, "pendulumware: cannot reach the session bus: %s\n", error.text().c_str());
    return 1;
  }
  const Message request(
      dbus_message_new_method_call(kBusName, kObjectPath, kInterface, methodOf(command)));
  // Nothing is to be started on our behalf: only a running copy answers.
  if (request)
    dbus_message_set_auto_start(request.get(), FALSE);
  if (call(connection.get(), request.get(), deadline, error))
    return 0;
  if (error.is(DBUS_ERROR_SERVICE_UNKNOWN) || error.is(DBUS_ERROR_NAME_HAS_NO_OWNER)) {
    std::fputs("Pendulumware is not running; start it with \"pendulumware\" first.\n", stderr);
    return 1;
  }
  std::fprintf(stderr, "pendulumware: the running copy did not take %s: %s\n", methodOf(command),
               error.text().c_str());
  return 1;
}

std::optional<std::string> sessionBusUnreachable() {
  BusError error;
  if (connectToSessionBus(Clock::now() + kAnswerTimeout, error))
    return std::nullopt;
  return error.text();
}

std::optional<int> handleCommandLine(int argc, const char* const* argv) {
  const Invocation invocation = parseArguments(argc, argv);
  switch (invocation.kind) {
    case Invocation::Kind::StartProgram:
      return std::nullopt;
    case Invocation::Kind::AskRunningCopy:
      return askRunningCopy(invocation.command);
    case Invocation::Kind::ShowHelp:
      std::fputs(kHelp, stdout);
      return 0;
    case Invocation::Kind::BadUsage:
      std::fprintf(stderr, "pendulumware: unexpected argument \"%s\"; %s\n",
                   invocation.notUnderstood.c_str(), kUsage);
      return 2;
  }
  return std::nullopt;
}

}  // namespace control
