// The command line's questions to the running copy, and its check of the session bus.
#include "platform/control/control_client.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <dbus/dbus.h>

#include "platform/control/bus_client.h"
#include "platform/control/control_names.h"
#include "platform/control/terminal_text.h"

namespace control {

namespace {

using bus::Clock;

// A desktop's reason for refusing Toggle may name a command to run; it is shown whole unless it
// runs longer than this.
constexpr size_t kRefusalTextLimit = 1000;

// Long enough for a busy machine, short enough that a key binding never seems to hang.
constexpr std::chrono::milliseconds kAnswerTimeout{kAnswerTimeoutMs};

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

// A call to the program's name that starts nothing on our behalf: only a running copy answers.
bus::Message callToTheProgram(const char* interface, const char* method) {
  bus::Message call(dbus_message_new_method_call(kBusName, kObjectPath, interface, method));
  if (call)
    dbus_message_set_auto_start(call.get(), FALSE);
  return call;
}

bool answeredWithOurInterface(const bus::Outcome& introspection) {
  const char* xml = nullptr;
  return introspection.reply &&
         dbus_message_get_args(introspection.reply.get(), nullptr, DBUS_TYPE_STRING, &xml,
                               DBUS_TYPE_INVALID) &&
         std::strstr(xml, kInterfaceIntrospected) != nullptr;
}

// Whether the holder itself answered (with anything), as opposed to not answering in time,
// leaving, or the connection failing.
bool holderAnswered(const bus::Outcome& outcome) {
  if (outcome.reply)
    return true;
  const bus::Error& error = outcome.error;
  return error.set() && !error.is(DBUS_ERROR_NO_REPLY) && !error.is(DBUS_ERROR_TIMEOUT) &&
         !error.is(DBUS_ERROR_DISCONNECTED) && !error.is(DBUS_ERROR_NO_MEMORY);
}

bool nameHasNoOwner(const bus::Outcome& outcome) {
  return outcome.error.is(DBUS_ERROR_SERVICE_UNKNOWN) ||
         outcome.error.is(DBUS_ERROR_NAME_HAS_NO_OWNER);
}

std::string processName(dbus_uint32_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// "process 4242 (name)" for the name's holder, as the bus daemon knows it; "a process" when it
// does not say.
std::string describeHolder(DBusConnection* connection) {
  const Clock::time_point deadline = Clock::now() + kAnswerTimeout;
  const bus::Message ownerCall = bus::busDaemonCall("GetNameOwner", kBusName);
  std::vector<bus::Outcome> owner = bus::callAll(connection, {ownerCall.get()}, deadline);
  const char* unique = nullptr;
  if (!owner.front().reply || !dbus_message_get_args(owner.front().reply.get(), nullptr,
                                                     DBUS_TYPE_STRING, &unique, DBUS_TYPE_INVALID))
    return "a process";
  const bus::Message pidCall = bus::busDaemonCall("GetConnectionUnixProcessID", unique);
  std::vector<bus::Outcome> process = bus::callAll(connection, {pidCall.get()}, deadline);
  dbus_uint32_t pid = 0;
  if (!process.front().reply || !dbus_message_get_args(process.front().reply.get(), nullptr,
                                                       DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID))
    return "the bus client " + terminalText(unique);
  const std::string name = processName(pid);
  return "process " + std::to_string(pid) + (name.empty() ? "" : " (" + terminalText(name) + ")");
}

}  // namespace

NameHolder findNameHolder() {
  NameHolder holder;
  bus::Error error;
  const bus::Connection connection = bus::connectToSessionBus(Clock::now() + kAnswerTimeout, error);
  if (!connection)
    return holder;
  const bus::Message introspect = callToTheProgram(DBUS_INTERFACE_INTROSPECTABLE, "Introspect");
  const std::vector<bus::Outcome> outcome =
      bus::callAll(connection.get(), {introspect.get()}, Clock::now() + kAnswerTimeout);
  if (nameHasNoOwner(outcome.front()))
    holder.kind = NameHolder::Kind::Nobody;
  else if (answeredWithOurInterface(outcome.front()))
    holder.kind = NameHolder::Kind::Program;
  else if (holderAnswered(outcome.front()))
    holder = {NameHolder::Kind::AnotherProgram, describeHolder(connection.get())};
  return holder;
}

int askRunningCopy(Command command) {
  const Clock::time_point deadline = Clock::now() + kAnswerTimeout;
  bus::Error error;
  const bus::Connection connection = bus::connectToSessionBus(deadline, error);
  if (!connection) {
    std::fprintf(stderr, "pendulumware: cannot reach the session bus: %s\n",
                 terminalText(error.text()).c_str());
    return 1;
  }
  // Both at once: the check costs no round trip of its own.
  const bus::Message introspect = callToTheProgram(DBUS_INTERFACE_INTROSPECTABLE, "Introspect");
  const bus::Message request = callToTheProgram(kInterface, methodOf(command));
  const std::vector<bus::Outcome> outcomes =
      bus::callAll(connection.get(), {introspect.get(), request.get()}, deadline);
  const bus::Outcome& introspection = outcomes[0];
  const bus::Outcome& answer = outcomes[1];
  if (nameHasNoOwner(introspection) || nameHasNoOwner(answer)) {
    std::fputs("Pendulumware is not running; start it with \"pendulumware\" first.\n", stderr);
    return 1;
  }
  if (holderAnswered(introspection) && !answeredWithOurInterface(introspection)) {
    std::fprintf(stderr, "pendulumware: %s holds the name %s but is not Pendulumware\n",
                 describeHolder(connection.get()).c_str(), kBusName);
    return 1;
  }
  if (answer.reply)
    return 0;
  if (answer.error.is(kCannotSwitchError)) {
    std::fprintf(stderr, "%s\n", terminalText(answer.error.message(), kRefusalTextLimit).c_str());
    return 1;
  }
  std::fprintf(stderr, "pendulumware: the running copy did not take %s: %s\n", methodOf(command),
               terminalText(answer.error.text()).c_str());
  return 1;
}

std::optional<std::string> sessionBusUnreachable() {
  bus::Error error;
  if (bus::connectToSessionBus(Clock::now() + kAnswerTimeout, error))
    return std::nullopt;
  return error.text();
}

std::string noSessionBusLine(std::string_view why) {
  return "pendulumware: no session bus (" + terminalText(why) +
         "); \"pendulumware --toggle\" cannot reach this copy\n";
}

void leaveOutAnUnansweringSessionBus() {
  const std::optional<std::string> why = sessionBusUnreachable();
  if (!why)
    return;
  char* escaped = dbus_address_escape_value(why->c_str());
  const std::string address =
      std::string(kNoSessionBusKind) + ":why=" + (escaped ? escaped : "no%20answer");
  dbus_free(escaped);
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

std::optional<std::string> launcherFoundNoSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || std::strncmp(address, kNoSessionBusKind, std::strlen(kNoSessionBusKind)) != 0)
    return std::nullopt;
  DBusAddressEntry** entries = nullptr;
  int count = 0;
  std::string why = "it does not answer";
  if (dbus_parse_address(address, &entries, &count, nullptr)) {
    if (count > 0 && std::strcmp(dbus_address_entry_get_method(entries[0]), kNoSessionBusKind) == 0)
      if (const char* value = dbus_address_entry_get_value(entries[0], "why"))
        why = value;
    dbus_address_entries_free(entries);
  }
  return why;
}

}  // namespace control
