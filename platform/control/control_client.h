#pragma once
// The other end of the control channel: `pendulumware --toggle` and its siblings ask the running
// copy over the session bus and exit. It speaks libdbus directly and starts no toolkit, so a
// second invocation costs little more than a bare D-Bus call; the program's entry handles the
// command line with it before anything else is set up.

#include <optional>
#include <string>

namespace control {

enum class Command { Toggle, ShowPreferences, Quit };

// What the command line asks for.
struct Invocation {
  enum class Kind {
    StartProgram,    // no option: the program starts
    AskRunningCopy,  // --toggle, --preferences, --quit
    ShowHelp,        // --help
    BadUsage,        // anything else
  };
  Kind kind = Kind::StartProgram;
  Command command = Command::Toggle;  // for AskRunningCopy
  std::string notUnderstood;          // for BadUsage: the argument at fault
};

// Reads argv (argv[0] is the program). `-session <id>`, which a session manager adds when it
// restores the program, is a plain start.
Invocation parseArguments(int argc, const char* const* argv);

// Asks the running copy, waiting at most a couple of seconds for its answer. Returns the process
// exit status: 0 when it answered; 1, after one line on stderr, when no copy runs, there is no
// session bus, or the call failed or went unanswered.
int askRunningCopy(Command command);

// How long the command line waits for the bus and the running copy, in milliseconds.
inline constexpr int kAnswerTimeoutMs = 2000;

// Nothing when the session bus answers a connection's Hello within kAnswerTimeoutMs; else why it
// did not (no address, refused, no answer in time), as "error name: message".
std::optional<std::string> sessionBusUnreachable();

// Handles every command line but a plain start: asks the running copy, prints the help (stdout,
// status 0) or one usage line (stderr, status 2). Returns the exit status, or nothing when the
// program is to start.
std::optional<int> handleCommandLine(int argc, const char* const* argv);

}  // namespace control
