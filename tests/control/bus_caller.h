#pragma once
// A caller on the bus that says exactly what it is told, for calls the program's own client never
// makes: other interfaces, unknown methods, arguments, thousands at once.

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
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
  // The name's owner as the bus says it; empty when it has none.
  std::string ownerOf(const std::string& name);
  // Waits for the bus's NameOwnerChanged signals until the name's owner is neither `previous` nor
  // nobody; the new owner, or empty when that did not happen by `timeout`.
  std::string waitForNewOwner(const std::string& name, const std::string& previous,
                              std::chrono::milliseconds timeout);
  // Sends every call before reading any answer, then collects the answers, in the calls' order.
  // Calls still unanswered at `timeout` have arrived == false.
  std::vector<Answer> burst(const std::vector<Call>& calls, std::chrono::milliseconds timeout);

 private:
  DBusConnection* connection_ = nullptr;
};

// Another program on the bus holding the program's name, which answers every call it gets
// (each with an empty return, or each with an error) from a thread of its own.
class NameSquatter {
 public:
  enum class Answers { Empty, Errors };
  NameSquatter(const std::string& address, const std::string& name, Answers answers);
  ~NameSquatter();
  NameSquatter(const NameSquatter&) = delete;
  NameSquatter& operator=(const NameSquatter&) = delete;
  bool owns() const { return owns_; }
  // Lets the name go, as a program that quits does.
  void release();

 private:
  void serve(Answers answers);
  DBusConnection* connection_ = nullptr;
  std::string name_;
  bool owns_ = false;
  std::atomic<bool> stop_{false};
  std::thread server_;
};

}  // namespace control_test
