#pragma once
// The running program's end of the control channel: it owns its name on the session bus and
// answers Toggle, ShowPreferences, Quit and CheckForUpdates, so a window manager or compositor can
// bind a key to `pendulumware --toggle` where the program cannot take one itself. On a desktop
// without another single-instance guard the name is the guard.

#include <functional>

namespace control {

// What each request does. A handler left empty makes its request do nothing (it is still
// answered).
struct Requests {
  std::function<void()> toggle;
  std::function<void()> showPreferences;
  std::function<void()> quit;
  std::function<void()> checkForUpdates;
};

enum class Claim {
  Owned,              // the name is this copy's; requests reach the handlers
  HeldByAnotherCopy,  // another process owns the name; nothing of this copy is on the bus
  NoBus,              // no session bus to reach, or it refused the name (said on stderr)
};

// Claims the name, without queueing for it and without taking it from a holder, and from then
// on calls the handlers from the event loop, one request at a time. Each request is answered at
// once and its handler runs afterwards, so a handler may run a nested loop (a modal alert) while
// callers have their answers and further requests keep being answered; Quit's handler waits
// until the bus has its answer, so it may end the process at once. A call with arguments or of
// an unknown method gets the standard D-Bus error and reaches no handler. Qt's application
// object must exist and outlive the service; call once per process.
Claim serve(Requests requests);

// What else keeps a second copy of the program from running on its desktop.
enum class Guard {
  OwnGuard,  // the desktop has one of its own (on X11, the display's selection)
  BusName,   // none: the name on the session bus is the guard
};

// serve() for the program itself, saying on standard error what became of the claim. When
// another copy holds the name: with Guard::BusName this copy leaves at once with status 0 ("is
// already running"), before anything of it is shown; with Guard::OwnGuard it runs on without the
// channel after one line. Without a session bus, one line, and the program runs on.
Claim serveProgram(Requests requests, Guard guard);

}  // namespace control
