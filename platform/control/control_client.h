#pragma once
// The other end of the control channel: `pendulumware --toggle` and its siblings ask the running
// copy over the session bus and exit. It speaks libdbus directly and starts no toolkit, so a
// second invocation costs little more than a bare D-Bus call; the launcher handles the command
// line with it before anything else is set up.

#include <optional>
#include <string>
#include <string_view>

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

// Asks the running copy, waiting at most a couple of seconds for its answer. Along with the
// request it asks the name's holder for its introspection, which shows that the holder is the
// program (kInterfaceIntrospected). Returns the process exit status: 0 when the copy took the
// request; 1, after one line on stderr, when no copy runs, the name's holder is not the program,
// there is no session bus, the desktop refused the request (its reason is the line), or the call
// failed or went unanswered.
int askRunningCopy(Command command);

// Who holds the program's name on the session bus, asked on a connection of its own within
// kAnswerTimeoutMs: the holder's introspection tells the program from anyone else.
struct NameHolder {
  enum class Kind {
    Nobody,          // the name is free
    Program,         // a copy of the program (or a stand-in playing it)
    AnotherProgram,  // a process that answers as something else
    Unknown,         // no answer in time, or the bus failed
  };
  Kind kind = Kind::Unknown;
  std::string description;  // "process 4242 (name)", fit for a terminal; for AnotherProgram
};
NameHolder findNameHolder();

// How long the command line waits for the bus and the running copy, in milliseconds.
inline constexpr int kAnswerTimeoutMs = 2000;

// Nothing when the session bus answers a connection's Hello within kAnswerTimeoutMs; else why it
// did not (no address, refused, no answer in time), as "error name: message".
std::optional<std::string> sessionBusUnreachable();

// The one line, with its newline, that says the program runs without the session bus, and why.
std::string noSessionBusLine(std::string_view why);

// For a plain start, before anything of the program can touch the bus: when the session bus does
// not answer in time, points DBUS_SESSION_BUS_ADDRESS at an address of kNoSessionBusKind that
// holds the reason, so that the toolkit finds no bus at once rather than waiting on one that never
// answers. It says nothing: the control service says noSessionBusLine() when its turn comes. The
// processes the program starts inherit the address.
void leaveOutAnUnansweringSessionBus();

// The reason left by leaveOutAnUnansweringSessionBus() in this process's environment; nothing when
// the address is a bus's.
std::optional<std::string> launcherFoundNoSessionBus();

// Handles every command line but a plain start: asks the running copy, prints the help (stdout,
// status 0) or one usage line (stderr, status 2). Returns the exit status, or nothing when the
// program is to start.
std::optional<int> handleCommandLine(int argc, const char* const* argv);

}  // namespace control
