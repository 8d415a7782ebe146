#include "tests/control/channel_fixture.h"

#include <cstdlib>

namespace control_test {

CliRun runCli(const std::vector<std::string>& arguments, e2e::ChildOptions options) {
  std::vector<std::string> argv{PENDULUM_CONTROL_CLI};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  options.captureOutput = true;
  e2e::ChildProcess cli;
  CliRun run;
  if (!cli.start(argv, options))
    return run;
  run.status = cli.waitForExit(kWait);
  while (const auto line = cli.readLine(kWait))
    run.out += *line + "\n";
  run.errors = cli.readAllErrors();
  return run;
}

std::string startServer(e2e::ChildProcess& server, const std::vector<std::string>& arguments,
                        e2e::ChildOptions options) {
  std::vector<std::string> argv{PENDULUM_CONTROL_TEST_SERVER};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  options.captureOutput = true;
  if (!server.start(argv, options))
    return "(not started)";
  return server.readLine(kWait).value_or("(no claim)");
}

std::string nextLine(e2e::ChildProcess& server) {
  return server.readLine(kWait).value_or("(nothing)");
}

void ControlChannel::SetUp() {
  ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
  setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), 1);
}

}  // namespace control_test
