// The command line's options: which one was given, the help and the usage line.
#include <cstdio>
#include <string_view>

#include "platform/control/control_client.h"
#include "platform/control/terminal_text.h"

namespace control {

namespace {

constexpr const char* kUsage = "usage: pendulumware [--toggle | --preferences | --quit | --help]";

constexpr const char* kHelp =
    "usage: pendulumware [--toggle | --preferences | --quit | --help]\n"
    "\n"
    "With no option, starts Pendulumware in the background: one copy per session, in the tray.\n"
    "Its shortcut brings back the window that was in front before the current one.\n"
    "\n"
    "  --toggle       the running copy switches back, as its shortcut does\n"
    "  --preferences  the running copy opens its preferences window\n"
    "  --quit         the running copy quits\n"
    "  --help         shows this text\n"
    "\n"
    "Where Pendulumware cannot take a shortcut itself, bind \"pendulumware --toggle\" to a key\n"
    "in the window manager's or compositor's settings.\n";

struct Option {
  std::string_view name;
  Command command;
};
constexpr Option kOptions[] = {
    {"--toggle", Command::Toggle},
    {"--preferences", Command::ShowPreferences},
    {"--quit", Command::Quit},
};

}  // namespace

Invocation parseArguments(int argc, const char* const* argv) {
  Invocation invocation;
  if (argc <= 1)
    return invocation;
  const std::string_view first = argv[1];
  if (first == "-session" && argc == 3)
    return invocation;
  if (argc > 2) {
    invocation.kind = Invocation::Kind::BadUsage;
    invocation.notUnderstood = argv[2];
    return invocation;
  }
  if (first == "--help") {
    invocation.kind = Invocation::Kind::ShowHelp;
    return invocation;
  }
  for (const Option& option : kOptions) {
    if (first == option.name) {
      invocation.kind = Invocation::Kind::AskRunningCopy;
      invocation.command = option.command;
      return invocation;
    }
  }
  invocation.kind = Invocation::Kind::BadUsage;
  invocation.notUnderstood = first;
  return invocation;
}

std::optional<int> handleCommandLine(int argc, const char* const* argv) {
  const Invocation invocation = parseArguments(argc, argv);
  switch (invocation.kind) {
    case Invocation::Kind::StartProgram:
      return std::nullopt;
    case Invocation::Kind::AskRunningCopy:
      return askRunningCopy(invocation.command);
    case Invocation::Kind::ShowHelp:
      std::fputs(kHelp, stdout);
      return 0;
    case Invocation::Kind::BadUsage:
      std::fprintf(stderr, "pendulumware: unexpected argument \"%s\"; %s\n",
                   terminalText(invocation.notUnderstood).c_str(), kUsage);
      return 2;
  }
  return std::nullopt;
}

}  // namespace control
