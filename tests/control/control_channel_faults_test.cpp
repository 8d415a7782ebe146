// The control channel when the bus or a caller misbehaves: a copy or a bus that hangs, no bus at
// all, a call too large for libdbus' defaults, a bus that goes away and comes back, and floods of
// calls.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/control/control_client.h"
#include "platform/control/control_names.h"
#include "tests/control/bus_caller.h"
#include "tests/control/channel_fixture.h"
#include "tests/e2e/temp_folder.h"

namespace control_test {
namespace {

using control::askRunningCopy;
using control::Command;
using Clock = std::chrono::steady_clock;

constexpr auto kToggleSettle = std::chrono::milliseconds(control::kToggleSettleMs);

// A copy or a bus that hangs costs the command line its timeout (2 s), not libdbus's 25 s.
TEST_F(ControlChannel, TheCommandLineGivesUpOnACopyOrABusThatHangs) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server), "Owned");
  struct Row {
    const char* what;
    pid_t stopped;
    const char* errorStart;
  };
  const Row rows[] = {
      {"the copy", server.pid(), "pendulumware: the running copy did not take Toggle: "},
      {"the bus", bus_.pid(), "pendulumware: cannot reach the session bus: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    kill(row.stopped, SIGSTOP);
    const CliRun run = runCli({"--toggle"});
    kill(row.stopped, SIGCONT);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind(row.errorStart, 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find("org.freedesktop.DBus.Error.NoReply"), std::string::npos)
        << run.errors;
  }
}

// A bus that accepts the connection and then answers nothing costs the program the channel after
// the command line's timeout, not its start: Qt's own connection would wait for ever.
TEST_F(ControlChannel, TheServiceGivesUpOnABusThatHangs) {
  kill(bus_.pid(), SIGSTOP);
  e2e::ChildProcess server;
  const std::string claim = startServer(server);
  kill(bus_.pid(), SIGCONT);
  EXPECT_EQ(claim, "NoBus");
  EXPECT_EQ(server.waitForExit(kWait), 0);
  const std::string said = server.readAllErrors();
  EXPECT_EQ(said.rfind("pendulumware: no session bus (org.freedesktop.DBus.Error.NoReply: ", 0), 0u)
      << said;
}

TEST(ControlChannelWithoutBus, NeitherTheServiceNorTheClientFindsOne) {
  e2e::TempFolder empty;
  struct Row {
    const char* what;
    e2e::ChildOptions environment;
  };
  Row rows[3] = {{"an address where no bus listens", {}},
                 {"no address, no bus in the runtime folder, no X display", {}},
                 {"the launcher found the bus hung", {}}};
  rows[0].environment.environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + empty.file("none");
  rows[1].environment.environment["XDG_RUNTIME_DIR"] = empty.path().string();
  rows[1].environment.unsetEnvironment = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY"};
  rows[2].environment.environment["DBUS_SESSION_BUS_ADDRESS"] =
      "pendulumware-no-session-bus:why=org.freedesktop.DBus.Error.NoReply%3a%20No%20answer%20in%20"
      "time";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The program runs on without the channel even where the name would be its guard, after
    // one line (with the launcher's reason, where it found the bus hung).
    const bool launcherFoundIt = &row == &rows[2];
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--bus-name-guard"}}) {
      SCOPED_TRACE(arguments.empty() ? "own guard" : arguments[0]);
      e2e::ChildProcess server;
      EXPECT_EQ(startServer(server, arguments, row.environment), "NoBus");
      EXPECT_EQ(server.waitForExit(kWait), 0);
      const std::string said = server.readAllErrors();
      if (launcherFoundIt) {
        EXPECT_EQ(said,
                  "pendulumware: no session bus (org.freedesktop.DBus.Error.NoReply: No answer in "
                  "time); \"pendulumware --toggle\" cannot reach this copy\n");
      } else {
        EXPECT_EQ(said.rfind("pendulumware: no session bus", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
      }
    }
    const CliRun run = runCli({"--toggle"}, row.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind("pendulumware: cannot reach the session bus: ", 0), 0u)
        << run.errors;
  }
}

// libdbus stops reading a connection that holds 63 MB of messages, and Qt 6.4 never lets it
// read again: one call of 64 MB from anyone used to cost the program its channel for good. Such
// a call is refused as any call with arguments is, and the channel goes on.
TEST_F(ControlChannel, ACallOfOverSixtyFourMegabytesIsRefusedAndTheChannelGoesOn) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server), "Owned");
  BusCaller caller(bus_.address());
  int preferences = 0;
  for (const size_t megabytes : {64, 120}) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    const Answer answer = caller.call({.interface = kInterface,
                                       .member = "Toggle",
                                       .stringArgument = std::string(megabytes << 20, 'x')});
    EXPECT_TRUE(answer.arrived);
    EXPECT_EQ(answer.errorName, "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(askRunningCopy(Command::ShowPreferences), 0);
    EXPECT_EQ(nextLine(server), "preferences " + std::to_string(++preferences));
  }
  EXPECT_EQ(askRunningCopy(Command::Quit), 0);
  EXPECT_EQ(server.waitForExit(kWait), 0);
  EXPECT_EQ(server.readAllErrors(), "") << "not a word from Qt either";
}

// The bus goes away and a new one comes up at the same address: the copy connects again and
// takes its name again, and the command line reaches it.
TEST(ControlChannelAcrossABusRestart, ACopyConnectsAgainWhenItsBusComesBack) {
  e2e::TempFolder folder;
  const test_support::BusOptions at{.socketPath = folder.file("bus")};
  // Without the daemon's guid, as a session's usual address is: the next daemon answers it too.
  const std::string address = "unix:path=" + at.socketPath;
  auto bus = std::make_unique<test_support::PrivateBus>(at);
  ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server, {"--bus-name-guard"}), "Owned");
  EXPECT_EQ(askRunningCopy(Command::Toggle), 0);
  EXPECT_EQ(nextLine(server), "toggle 1");

  bus.reset();
  bus = std::make_unique<test_support::PrivateBus>(at);
  ASSERT_FALSE(bus->address().empty()) << "the second dbus-daemon did not start";
  BusCaller watcher(address);
  EXPECT_NE(watcher.waitForNewOwner(kBusName, "", kWait), "");
  EXPECT_EQ(askRunningCopy(Command::Toggle), 0);
  EXPECT_EQ(nextLine(server), "toggle 2");
  EXPECT_EQ(askRunningCopy(Command::Quit), 0);
  EXPECT_EQ(server.waitForExit(kWait), 0);
  EXPECT_EQ(server.readAllErrors(),
            "pendulumware: the connection to the session bus was lost; connecting again\n"
            "pendulumware: connected to the session bus again\n");
}

// 10,000 calls at once, a quarter of them Toggle and the rest refused, ten times over: each is
// answered as it should be; the Toggle calls make at most one switch per settling time of the
// service, so nothing queues behind them; and the service keeps answering without keeping
// memory.
TEST_F(ControlChannel, ABurstOfCallsIsAnsweredWithFewSwitchesAndWithoutKeepingMemory) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server, {"--report-heap"}), "Owned");
  BusCaller caller(bus_.address());
  ASSERT_TRUE(caller.connected());
  struct Kind {
    Call call;
    const char* errorName;
  };
  const Kind kinds[] = {
      {{.interface = kInterface, .member = "Toggle"}, ""},
      {{.interface = kInterface, .member = "Toggle", .intArgument = 7},
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {{.interface = kInterface, .member = "Explode"}, "org.freedesktop.DBus.Error.UnknownMethod"},
      {{.interface = "org.example.Other", .member = "Quit"},
       "org.freedesktop.DBus.Error.UnknownInterface"},
  };
  constexpr size_t kCalls = 10000;
  std::vector<Call> calls;
  for (size_t i = 0; i < kCalls; ++i)
    calls.push_back(kinds[i % std::size(kinds)].call);

  const Clock::time_point start = Clock::now();
  long long toggles = 0;
  std::vector<long long> heap;
  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<Answer> answers = caller.burst(calls, std::chrono::seconds(120));
    size_t wrong = 0;
    for (size_t i = 0; i < kCalls; ++i) {
      if (!answers[i].arrived || answers[i].errorName != kinds[i % std::size(kinds)].errorName)
        ++wrong;
    }
    ASSERT_EQ(wrong, 0u);
    EXPECT_EQ(askRunningCopy(Command::ShowPreferences), 0);
    // Toggle lines, the burst's last switch perhaps among them, then the preferences line.
    std::string line;
    while ((line = nextLine(server)).rfind("toggle ", 0) == 0)
      toggles = std::stoll(line.substr(7));
    ASSERT_EQ(line, "preferences " + std::to_string(round));
    const std::string figure = nextLine(server);
    ASSERT_EQ(figure.rfind("heap ", 0), 0u) << figure;
    heap.push_back(std::stoll(figure.substr(5)));
  }
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(toggles, 1) << "the first burst switched before its last answer";
  // Each switch is kToggleSettle past the one before, so the time the test took bounds them.
  EXPECT_LE(toggles, elapsed / kToggleSettle + 1) << "of 25,000 Toggle calls";
  // The first rounds fill the allocator's and Qt's caches (the growth slows round by round); a
  // call that kept anything of itself, its message at least, would keep 20 bytes or more. The
  // last 50,000 calls keeping 1 MB would be 20 bytes each.
  std::string figures;
  for (const long long bytes : heap)
    figures += std::to_string(bytes) + " ";
  EXPECT_LT(heap.back() - heap[4], 1024 * 1024) << "bytes in use after each round: " << figures;
}

}  // namespace
}  // namespace control_test
