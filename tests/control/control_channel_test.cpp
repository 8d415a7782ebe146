// The control channel on a private session bus: the serving program (control_test_server) with
// counting handlers, the client in this process and as the command line (control_cli), and
// callers that misbehave.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/control/control_client.h"
#include "tests/control/bus_caller.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/temp_folder.h"
#include "tests/support/private_bus.h"

namespace control_test {
namespace {

using control::askRunningCopy;
using control::Command;

constexpr auto kWait = std::chrono::seconds(20);
constexpr const char* kInterface = "io.github.pendulumware.Pendulumware";
constexpr const char* kNotRunning =
    "Pendulumware is not running; start it with \"pendulumware\" first.\n";

struct CliRun {
  std::optional<int> status;
  std::string out;
  std::string errors;
};

CliRun runCli(const std::vector<std::string>& arguments, e2e::ChildOptions options = {}) {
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

// Starts the serving program; its first line is its claim.
std::string startServer(e2e::ChildProcess& server, const std::vector<std::string>& arguments = {},
                        e2e::ChildOptions options = {}) {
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

class ControlChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), 1);
  }

  test_support::PrivateBus bus_;
};

struct Request {
  Command command;
  const char* handlerLine;
};

TEST_F(ControlChannel, EachRequestReachesItsHandlerOnceAfterItsAnswer) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server), "Owned");
  const Request requests[] = {{Command::Toggle, "toggle 1"},
                              {Command::ShowPreferences, "preferences 1"},
                              {Command::Toggle, "toggle 2"},
                              {Command::Quit, "quit 1"}};
  for (const Request& request : requests) {
    EXPECT_EQ(askRunningCopy(request.command), 0) << request.handlerLine;
    EXPECT_EQ(nextLine(server), request.handlerLine);
  }
  EXPECT_EQ(server.waitForExit(kWait), 0);
  EXPECT_EQ(nextLine(server), "(nothing)");
}

// A handler that opens a modal alert runs a nested loop: the caller has its answer already, and
// later requests are answered and handled meanwhile. Quit ends the nested loops too.
TEST_F(ControlChannel, RequestsAreAnsweredWhileAHandlerRunsANestedLoop) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server, {"--modal-toggle"}), "Owned");
  const Request requests[] = {{Command::Toggle, "toggle 1"},
                              {Command::ShowPreferences, "preferences 1"},
                              {Command::Toggle, "toggle 2"},
                              {Command::Quit, "quit 1"}};
  for (const Request& request : requests) {
    EXPECT_EQ(askRunningCopy(request.command), 0) << request.handlerLine;
    EXPECT_EQ(nextLine(server), request.handlerLine);
  }
  EXPECT_EQ(server.waitForExit(kWait), 0);
}

// The caller of Quit has its answer, however soon the process ends. Without the wait for the bus,
// about every other run lost the answer.
TEST_F(ControlChannel, QuitIsAnsweredThoughItsHandlerEndsTheProcessAtOnce) {
  e2e::ChildProcess server;
  for (int run = 1; run <= 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(startServer(server, {"--quit-at-once"}), "Owned");
    EXPECT_EQ(askRunningCopy(Command::Quit), 0);
    EXPECT_EQ(nextLine(server), "quit 1");
    EXPECT_EQ(server.waitForExit(kWait), 0);
  }
}

TEST_F(ControlChannel, ASecondCopyFindsTheNameHeldAndTheFirstKeepsIt) {
  e2e::ChildProcess first, second;
  ASSERT_EQ(startServer(first), "Owned");
  EXPECT_EQ(startServer(second), "HeldByAnotherCopy");
  EXPECT_EQ(second.waitForExit(kWait), 0);
  EXPECT_EQ(askRunningCopy(Command::Toggle), 0);
  EXPECT_EQ(nextLine(first), "toggle 1");
}

// The program's claim: where the name is the desktop's only guard a second copy leaves, where the
// desktop has a guard of its own (X11's selection) it runs on without the channel; each says so
// in one line, and the first copy keeps the name.
TEST_F(ControlChannel, ASecondCopyOfTheProgramLeavesOrRunsOnByItsDesktopsGuard) {
  e2e::ChildProcess first;
  ASSERT_EQ(startServer(first, {"--bus-name-guard"}), "Owned");
  struct Row {
    const char* guard;
    const char* claim;
    const char* said;
  };
  const Row rows[] = {
      {"--bus-name-guard", "(no claim)", "Pendulumware is already running in this session.\n"},
      {"--own-guard", "HeldByAnotherCopy",
       "pendulumware: io.github.pendulumware.Pendulumware on the session bus is another copy's; "
       "\"pendulumware --toggle\" reaches that copy, not this one\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.guard);
    e2e::ChildProcess second;
    EXPECT_EQ(startServer(second, {row.guard}), row.claim);
    EXPECT_EQ(second.waitForExit(kWait), 0);
    EXPECT_EQ(second.readAllErrors(), row.said);
  }
  EXPECT_EQ(askRunningCopy(Command::Toggle), 0);
  EXPECT_EQ(nextLine(first), "toggle 1");
}

TEST_F(ControlChannel, TheCommandLineAsksTheRunningCopy) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server), "Owned");
  const CliRun run = runCli({"--preferences"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.errors, "");
  EXPECT_EQ(nextLine(server), "preferences 1");
}

TEST_F(ControlChannel, TheCommandLineSaysWhenNoCopyRuns) {
  const CliRun run = runCli({"--toggle"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, kNotRunning);
}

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
  Row rows[2] = {{"an address where no bus listens", {}},
                 {"no address, no bus in the runtime folder, no X display", {}}};
  rows[0].environment.environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + empty.file("none");
  rows[1].environment.environment["XDG_RUNTIME_DIR"] = empty.path().string();
  rows[1].environment.unsetEnvironment = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The program runs on without the channel even where the name would be its guard, after
    // one line.
    const std::vector<std::string> plainServeAndTheProgramsClaim[] = {{}, {"--bus-name-guard"}};
    for (const std::vector<std::string>& arguments : plainServeAndTheProgramsClaim) {
      SCOPED_TRACE(arguments.empty() ? "serve" : arguments[0]);
      e2e::ChildProcess server;
      EXPECT_EQ(startServer(server, arguments, row.environment), "NoBus");
      EXPECT_EQ(server.waitForExit(kWait), 0);
      const std::string said = server.readAllErrors();
      EXPECT_EQ(said.rfind("pendulumware: no session bus", 0), 0u) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
    const CliRun run = runCli({"--toggle"}, row.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind("pendulumware: cannot reach the session bus: ", 0), 0u)
        << run.errors;
  }
}

TEST(ControlCommandLine, OptionsHelpAndUsage) {
  const std::string usage = "usage: pendulumware [--toggle | --preferences | --quit | --help]\n";
  const auto refused = [&](const std::string& argument) {
    return "pendulumware: unexpected argument \"" + argument + "\"; " + usage;
  };
  struct Row {
    std::vector<std::string> arguments;
    int status;
    std::string outStart;
    std::string errors;
  };
  const Row rows[] = {
      {{}, 0, "plain start\n", ""},
      {{"-session", "10d4a7c3e"}, 0, "plain start\n", ""},  // restored by a session manager
      {{"--help"}, 0, usage + "\n", ""},
      {{"--frobnicate"}, 2, "", refused("--frobnicate")},
      {{"toggle"}, 2, "", refused("toggle")},
      {{"-session"}, 2, "", refused("-session")},
      {{"--toggle", "--quit"}, 2, "", refused("--quit")},
      {{"--help", "--toggle"}, 2, "", refused("--toggle")},
  };
  for (const Row& row : rows) {
    std::string line;
    for (const auto& a : row.arguments)
      line += a + " ";
    SCOPED_TRACE(line);
    const CliRun run = runCli(row.arguments);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out.substr(0, row.outStart.size()), row.outStart);
    if (row.outStart.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.errors, row.errors);
  }
}

// What a caller may send that the program's client never does. Only the rows with a handler line
// reach a handler; the ShowPreferences at the end shows that no other did.
TEST_F(ControlChannel, RefusesWhatItDoesNotOffer) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server), "Owned");
  BusCaller caller(bus_.address());
  ASSERT_TRUE(caller.connected());
  struct Row {
    const char* what;
    Call call;
    const char* errorName;    // empty: answered
    const char* handlerLine;  // the handler it reaches, if any
    const char* answerHas = "";
  };
  const Row rows[] = {
      {"Toggle with an argument",
       {.interface = kInterface, .member = "Toggle", .intArgument = 1},
       "org.freedesktop.DBus.Error.InvalidArgs",
       nullptr},
      {"Quit with an argument",
       {.interface = kInterface, .member = "Quit", .stringArgument = "now"},
       "org.freedesktop.DBus.Error.InvalidArgs",
       nullptr},
      {"an unknown method",
       {.interface = kInterface, .member = "Explode"},
       "org.freedesktop.DBus.Error.UnknownMethod",
       nullptr},
      {"an unknown method, no interface",
       {.member = "Explode"},
       "org.freedesktop.DBus.Error.UnknownMethod",
       nullptr},
      {"Toggle of another interface",
       {.interface = "org.example.Other", .member = "Toggle"},
       "org.freedesktop.DBus.Error.UnknownInterface",
       nullptr},
      {"Toggle at another path",
       {.interface = kInterface, .member = "Toggle", .path = "/nowhere"},
       "org.freedesktop.DBus.Error.UnknownObject",
       nullptr},
      {"Toggle, no interface", {.member = "Toggle"}, "", "toggle 1"},
      {"introspection",
       {.interface = "org.freedesktop.DBus.Introspectable", .member = "Introspect"},
       "",
       nullptr,
       "<method name=\"ShowPreferences\"/>"},
      {"a ping", {.interface = "org.freedesktop.DBus.Peer", .member = "Ping"}, "", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Answer answer = caller.call(row.call);
    EXPECT_TRUE(answer.arrived);
    EXPECT_EQ(answer.errorName, row.errorName);
    EXPECT_NE(answer.firstString.find(row.answerHas), std::string::npos) << answer.firstString;
    if (row.handlerLine) {
      EXPECT_EQ(nextLine(server), row.handlerLine);
    }
  }
  EXPECT_EQ(askRunningCopy(Command::ShowPreferences), 0);
  EXPECT_EQ(nextLine(server), "preferences 1");
}

// 10,000 calls at once, a quarter of them Toggle and the rest refused, ten times over: each is
// answered as it should be, every Toggle reaches its handler, and the service keeps answering
// without keeping memory.
TEST_F(ControlChannel, ABurstOfCallsIsAnsweredWithoutKeepingMemory) {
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

  int toggles = 0;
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
    for (size_t i = 0; i < kCalls / std::size(kinds); ++i) {
      const std::string expected = "toggle " + std::to_string(++toggles);
      ASSERT_EQ(nextLine(server), expected);
    }
    EXPECT_EQ(askRunningCopy(Command::ShowPreferences), 0);
    EXPECT_EQ(nextLine(server), "preferences " + std::to_string(round));
    const std::string figure = nextLine(server);
    ASSERT_EQ(figure.rfind("heap ", 0), 0u) << figure;
    heap.push_back(std::stoll(figure.substr(5)));
  }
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
