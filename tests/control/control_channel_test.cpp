// The control channel on a private session bus: the serving program (control_test_server) with
// counting handlers, the client in this process and as the command line (control_cli), other
// holders of the name, and callers that send what the program's client never does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/control/control_client.h"
#include "tests/control/bus_caller.h"
#include "tests/control/channel_fixture.h"

namespace control_test {
namespace {

using control::askRunningCopy;
using control::Command;

struct Request {
  Command command;
  const char* handlerLine;
};

TEST_F(ControlChannel, EachRequestReachesItsHandlerOnceAfterItsAnswer) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server), "Owned");
  // The second Toggle comes while the first one's switch is still settling: it is not lost.
  const Request requests[] = {{Command::Toggle, "toggle 1"},
                              {Command::ShowPreferences, "preferences 1"},
                              {Command::Toggle, "toggle 2"},
                              {Command::Toggle, "toggle 3"},
                              {Command::Quit, "quit 1"}};
  for (const Request& request : requests) {
    EXPECT_EQ(askRunningCopy(request.command), 0) << request.handlerLine;
    EXPECT_EQ(nextLine(server), request.handlerLine);
  }
  EXPECT_EQ(server.waitForExit(kWait), 0);
  EXPECT_EQ(nextLine(server), "(nothing)");
}

// A handler that opens a modal alert runs a nested loop: the caller has its answer already, and
// later requests are answered and handled meanwhile, but a Toggle joins the one whose alert is up
// rather than opening a second. Quit ends the nested loops too.
TEST_F(ControlChannel, RequestsAreAnsweredWhileAHandlerRunsANestedLoop) {
  e2e::ChildProcess server;
  ASSERT_EQ(startServer(server, {"--modal-toggle"}), "Owned");
  const Request requests[] = {{Command::Toggle, "toggle 1"},
                              {Command::ShowPreferences, "preferences 1"},
                              {Command::Toggle, nullptr},
                              {Command::ShowPreferences, "preferences 2"},
                              {Command::Quit, "quit 1"}};
  for (const Request& request : requests) {
    EXPECT_EQ(askRunningCopy(request.command), 0);
    if (request.handlerLine) {
      EXPECT_EQ(nextLine(server), request.handlerLine);
    }
  }
  EXPECT_EQ(server.waitForExit(kWait), 0);
  EXPECT_EQ(nextLine(server), "(nothing)");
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

// A second copy where the desktop has a guard of its own (X11's display selection) runs on
// without the channel, waiting in the bus's line for the name, and takes it once the first copy
// has left.
TEST_F(ControlChannel, ASecondCopyTakesTheNameOnceTheFirstHasLeft) {
  e2e::ChildProcess first, second;
  ASSERT_EQ(startServer(first), "Owned");
  BusCaller watcher(bus_.address());
  const std::string firstOwner = watcher.ownerOf(kBusName);
  ASSERT_EQ(startServer(second), "HeldByAnotherCopy");
  EXPECT_EQ(askRunningCopy(Command::Toggle), 0);
  EXPECT_EQ(nextLine(first), "toggle 1");

  EXPECT_EQ(askRunningCopy(Command::Quit), 0);
  EXPECT_EQ(nextLine(first), "quit 1");
  EXPECT_EQ(first.waitForExit(kWait), 0);
  EXPECT_NE(watcher.waitForNewOwner(kBusName, firstOwner, kWait), "");
  EXPECT_EQ(askRunningCopy(Command::Toggle), 0);
  EXPECT_EQ(nextLine(second), "toggle 1");
  EXPECT_EQ(askRunningCopy(Command::Quit), 0);
  EXPECT_EQ(second.waitForExit(kWait), 0);
  EXPECT_EQ(second.readAllErrors(),
            "pendulumware: io.github.pendulumware.Pendulumware on the session bus is another "
            "copy's; \"pendulumware --toggle\" reaches that copy, and this one once that copy has "
            "left\n"
            "pendulumware: io.github.pendulumware.Pendulumware on the session bus is this copy's "
            "now; \"pendulumware --toggle\" reaches it\n");
}

// Where the name is the desktop's only guard a second copy leaves after one line, and the first
// keeps the name.
TEST_F(ControlChannel, ASecondCopyLeavesWhereTheNameIsTheGuard) {
  e2e::ChildProcess first, second;
  ASSERT_EQ(startServer(first, {"--bus-name-guard"}), "Owned");
  EXPECT_EQ(startServer(second, {"--bus-name-guard"}), "(no claim)");
  EXPECT_EQ(second.waitForExit(kWait), 0);
  EXPECT_EQ(second.readAllErrors(), "Pendulumware is already running in this session.\n");
  EXPECT_EQ(askRunningCopy(Command::Toggle), 0);
  EXPECT_EQ(nextLine(first), "toggle 1");
}

std::string ownProcessName() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// Another program holds the name, answering everything or refusing everything. The command line
// says it is not the program; the program, even where the name is its guard, runs on and takes
// the name once the other lets it go.
TEST_F(ControlChannel, ANameHeldByAnotherProgramIsSaidAndTakenOnceFree) {
  const std::string holder = "process " + std::to_string(getpid()) + " (" + ownProcessName() + ")";
  for (const NameSquatter::Answers answers :
       {NameSquatter::Answers::Empty, NameSquatter::Answers::Errors}) {
    SCOPED_TRACE(answers == NameSquatter::Answers::Empty ? "empty answers" : "errors");
    NameSquatter squatter(bus_.address(), kBusName, answers);
    ASSERT_TRUE(squatter.owns());
    BusCaller watcher(bus_.address());
    const std::string squatterName = watcher.ownerOf(kBusName);
    for (const char* option : {"--toggle", "--quit"}) {
      const CliRun run = runCli({option});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.errors, "pendulumware: " + holder +
                                " holds the name io.github.pendulumware.Pendulumware but is not "
                                "Pendulumware\n");
    }

    e2e::ChildProcess program;
    ASSERT_EQ(startServer(program, {"--bus-name-guard"}), "HeldByAnotherProgram");
    squatter.release();
    EXPECT_NE(watcher.waitForNewOwner(kBusName, squatterName, kWait), "");
    EXPECT_EQ(askRunningCopy(Command::Toggle), 0);
    EXPECT_EQ(nextLine(program), "toggle 1");
    EXPECT_EQ(askRunningCopy(Command::Quit), 0);
    EXPECT_EQ(program.waitForExit(kWait), 0);
    EXPECT_EQ(program.readAllErrors(),
              "pendulumware: " + holder +
                  " holds io.github.pendulumware.Pendulumware on the session bus but is not "
                  "Pendulumware; \"pendulumware --toggle\" reaches this copy once it lets the name "
                  "go\n"
                  "pendulumware: io.github.pendulumware.Pendulumware on the session bus is this "
                  "copy's now; \"pendulumware --toggle\" reaches it\n");
  }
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

// While the desktop cannot switch, Toggle is refused with its reason, which the command line
// prints in one line (escaped) before it ends with status 1; the handler never runs, and the
// other requests go through.
TEST_F(ControlChannel, ADesktopThatCannotSwitchRefusesToggleWithItsReason) {
  e2e::ChildProcess server;
  ASSERT_EQ(
      startServer(server, {"--refuse-toggle", "The Shell extension is off:\x1b[2J\nturn it on."}),
      "Owned");
  const CliRun run = runCli({"--toggle"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "The Shell extension is off:\\x1b[2J\\nturn it on.\n");
  EXPECT_EQ(askRunningCopy(Command::ShowPreferences), 0);
  EXPECT_EQ(nextLine(server), "preferences 1") << "no toggle before it";
}

TEST(ControlCommandLine, OptionsHelpAndUsage) {
  const std::string usage = "usage: pendulumware [--toggle | --preferences | --quit | --help]\n";
  const auto refused = [&](const std::string& shown) {
    return "pendulumware: unexpected argument \"" + shown + "\"; " + usage;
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
      // What the terminal would act on is shown escaped, and a long value is cut: one line.
      {{"\x1b]0;owned\x07--toggle\r\n"}, 2, "", refused("\\x1b]0;owned\\x07--toggle\\r\\n")},
      {{"--t\xff\xfeggle\u202e"}, 2, "", refused("--t\\xff\\xfeggle\\u202e")},
      {{std::string(100000, 'x')}, 2, "", refused(std::string(200, 'x') + "... (100000 bytes)")},
  };
  for (const Row& row : rows) {
    std::string line;
    for (const auto& a : row.arguments)
      line += a.substr(0, 40) + " ";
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

}  // namespace
}  // namespace control_test
