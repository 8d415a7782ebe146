#include "tests/control/bus_caller.h"

#include <unordered_map>

namespace control_test {

namespace {

constexpr const char* kBusName = "io.github.pendulumware.Pendulumware";

DBusMessage* messageFor(const Call& call) {
  DBusMessage* message = dbus_message_new_method_call(
      kBusName, call.path.c_str(), call.interface.empty() ? nullptr : call.interface.c_str(),
      call.member.c_str());
  if (call.intArgument) {
    const dbus_int32_t value = *call.intArgument;
    dbus_message_append_args(message, DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID);
  }
  if (call.stringArgument) {
    // libdbus takes the address of the string pointer, not the pointer itself.
    const char* value = call.stringArgument->c_str();
    dbus_message_append_args(message, DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID);
  }
  return message;
}

Answer answerFrom(DBusMessage* reply) {
  Answer answer;
  answer.arrived = true;
  if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
    answer.errorName = dbus_message_get_error_name(reply);
    return answer;
  }
  DBusMessageIter arguments;
  if (dbus_message_iter_init(reply, &arguments) &&
      dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
    const char* text = nullptr;
    dbus_message_iter_get_basic(&arguments, &text);
    // The text belongs to the reply, so it is copied before burst() releases the message.
    answer.firstString = text;
  }
  return answer;
}

}  // namespace

BusCaller::BusCaller(const std::string& address) {
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(address.c_str(), &error);
  if (connection_ && !dbus_bus_register(connection_, &error)) {
    // A private connection must be closed before its last reference is dropped.
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
    connection_ = nullptr;
  }
  // Keeps libdbus from ending the test process when the bus goes away.
  if (connection_)
    dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  dbus_error_free(&error);
}

BusCaller::~BusCaller() {
  if (connection_) {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
}

Answer BusCaller::call(const Call& call) {
  std::vector<Answer> answers = burst({call}, std::chrono::seconds(20));
  return answers.front();
}

std::vector<Answer> BusCaller::burst(const std::vector<Call>& calls,
                                     std::chrono::milliseconds timeout) {
  std::vector<Answer> answers(calls.size());
  std::unordered_map<dbus_uint32_t, size_t> callBySerial;
  for (size_t i = 0; i < calls.size(); ++i) {
    DBusMessage* message = messageFor(calls[i]);
    dbus_uint32_t serial = 0;
    if (message && dbus_connection_send(connection_, message, &serial))
      callBySerial.emplace(serial, i);
    // Sending took a reference of its own, so this one can go.
    if (message)
      dbus_message_unref(message);
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!callBySerial.empty() && std::chrono::steady_clock::now() < deadline) {
    // Writes queued calls as well as reading; waits of up to 100 ms let the deadline be overrun
    // slightly.
    if (!dbus_connection_read_write(connection_, 100))
      break;  // disconnected
    while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
      // Signals carry no reply serial, which gives 0, never a serial in the map.
      const auto found = callBySerial.find(dbus_message_get_reply_serial(message));
      const int type = dbus_message_get_type(message);
      if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
          found != callBySerial.end()) {
        answers[found->second] = answerFrom(message);
        callBySerial.erase(found);
      }
      dbus_message_unref(message);
    }
  }
  return answers;
}

std::string BusCaller::ownerOf(const std::string& name) {
  DBusMessage* call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                   DBUS_INTERFACE_DBUS, "GetNameOwner");
  const char* argument = name.c_str();
  dbus_message_append_args(call, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection_, call, 20000, nullptr);
  dbus_message_unref(call);
  std::string owner;
  const char* unique = nullptr;
  if (reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &unique, DBUS_TYPE_INVALID))
    owner = unique;
  if (reply)
    dbus_message_unref(reply);
  return owner;
}

std::string BusCaller::waitForNewOwner(const std::string& name, const std::string& previous,
                                       std::chrono::milliseconds timeout) {
  const std::string rule =
      "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
      "arg0='" +
      name + "'";
  dbus_bus_add_match(connection_, rule.c_str(), nullptr);
  // Asked after the match is in place, so that no change falls between the two.
  std::string owner = ownerOf(name);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while ((owner.empty() || owner == previous) && std::chrono::steady_clock::now() < deadline) {
    if (!dbus_connection_read_write(connection_, 100))
      break;
    while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
      const char *changed = nullptr, *from = nullptr, *to = nullptr;
      if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") &&
          dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &changed, DBUS_TYPE_STRING,
                                &from, DBUS_TYPE_STRING, &to, DBUS_TYPE_INVALID) &&
          name == changed)
        owner = to;
      dbus_message_unref(message);
    }
  }
  dbus_bus_remove_match(connection_, rule.c_str(), nullptr);
  return owner.empty() || owner == previous ? std::string() : owner;
}

NameSquatter::NameSquatter(const std::string& address, const std::string& name, Answers answers)
    : name_(name) {
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(address.c_str(), &error);
  if (connection_ && dbus_bus_register(connection_, &error)) {
    dbus_connection_set_exit_on_disconnect(connection_, FALSE);
    owns_ = dbus_bus_request_name(connection_, name.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
  }
  dbus_error_free(&error);
  if (owns_)
    server_ = std::thread([this, answers] { serve(answers); });
}

NameSquatter::~NameSquatter() {
  stop_ = true;
  if (server_.joinable())
    server_.join();
  if (connection_) {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
}

void NameSquatter::release() {
  stop_ = true;
  if (server_.joinable())
    server_.join();
  dbus_bus_release_name(connection_, name_.c_str(), nullptr);
  dbus_connection_flush(connection_);
  owns_ = false;
}

void NameSquatter::serve(Answers answers) {
  while (!stop_ && dbus_connection_read_write(connection_, 50)) {
    while (DBusMessage* message = dbus_connection_pop_message(connection_)) {
      if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
        DBusMessage* reply =
            answers == Answers::Empty
                ? dbus_message_new_method_return(message)
                : dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "No such method here");
        dbus_connection_send(connection_, reply, nullptr);
        dbus_message_unref(reply);
      }
      dbus_message_unref(message);
    }
  }
}

}  // namespace control_test
