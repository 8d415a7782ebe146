#pragma once
// A caller on the bus that says exactly what it is told, for calls the program's own client never
// makes: other interfaces, unknown methods, arguments, thousands at once.

#include <dbus/dbus.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace control_test {

struct Call {
  std::string interface {};  // empty: the call names none
  std::string member{};
  std::optional<int32_t> intArgument{};
  std::optional<std::string> stringArgument{};
  std::string path = "/io/github/pendulumware/Pendulumware";
};

struct Answer {
  bool arrived = false;
  std::string errorName;    // empty for a method return
  std::string firstString;  // the return's first argument, when it is a string
};

class BusCaller {
 public:
  explicit BusCaller(const std::string& address);
  ~BusCaller();
  BusCaller(const BusCaller&) = delete;
  BusCaller& operator=(const BusCaller&) = delete;
  bool connected() const { return connection_ != nullptr; }

  Answer call(const Call& call);
  // Sends every call before reading any answer, then collects the answers, in the calls' order.
  // Calls still unanswered at `timeout` have arrived == false.
  std::vector<Answer> burst(const std::vector<Call>& calls, std::chrono::milliseconds timeout);

 private:
  DBusConnection* connection_ = nullptr;
};

}  // namespace control_test
