#pragma once
// What the control channel's tests share: a private session bus in the test's environment, the
// serving program (control_test_server) with counting handlers, and the command line on its own
// (control_cli).

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/support/private_bus.h"

namespace control_test {

inline constexpr auto kWait = std::chrono::seconds(20);
inline constexpr const char* kBusName = "io.github.pendulumware.Pendulumware";
inline constexpr const char* kInterface = "io.github.pendulumware.Pendulumware";
inline constexpr const char* kNotRunning =
    "Pendulumware is not running; start it with \"pendulumware\" first.\n";

struct CliRun {
  std::optional<int> status;
  std::string out;
  std::string errors;
};

// The command line with `arguments`, run to its end.
CliRun runCli(const std::vector<std::string>& arguments, e2e::ChildOptions options = {});

// Starts the serving program; its first line is its claim.
std::string startServer(e2e::ChildProcess& server, const std::vector<std::string>& arguments = {},
                        e2e::ChildOptions options = {});

// The serving program's next line, "(nothing)" when none comes.
std::string nextLine(e2e::ChildProcess& server);

class ControlChannel : public ::testing::Test {
 protected:
  void SetUp() override;

  test_support::PrivateBus bus_;
};

}  // namespace control_test
