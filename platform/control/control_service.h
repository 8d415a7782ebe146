#pragma once
// The running program's end of the control channel: it owns its name on the session bus and
// answers Toggle, ShowPreferences, Quit and CheckForUpdates, so a window manager or compositor can
// bind a key to `pendulumware --toggle` where the program cannot take one itself. On a desktop
// without another single-instance guard the name is the guard.

#include "platform/services.h"

namespace control {

enum class Claim {
  Owned,                 // the name is this copy's; requests reach the callbacks
  HeldByAnotherCopy,     // a copy of the program holds the name
  HeldByAnotherProgram,  // a process that is not the program holds it
  NoBus,                 // no session bus to reach, or it refused the name
};

// What else keeps a second copy of the program from running on its desktop.
enum class Guard {
  OwnGuard,  // the desktop has one of its own (on X11, the display's selection)
  BusName,   // none: the name on the session bus is the guard
};

// Claims the name, never taking it from a holder, and from then on calls the callbacks from the
// event loop, one request at a time. Each request is answered at once and its callback runs
// afterwards, so a callback may run a nested loop (a modal alert) while callers have their answers
// and further requests keep being answered; Quit's callback waits until the bus has its answer, so
// it may end the process at once. Toggle calls that come while an earlier one waits for its
// callback or runs it join that one. A call with arguments or of an unknown method gets the
// standard D-Bus error and reaches no callback. A desktop may refuse Toggle for a while
// (toggle_refusal.h).
//
// When another process holds the name: with Guard::BusName and a copy of the program holding it
// (or a holder that does not answer), this copy keeps nothing on the bus and gets
// HeldByAnotherCopy. Otherwise it waits in the bus's line for the name, says so in one line on
// standard error, and takes the name once the holder lets it go (one more line then).
//
// Every wait on the bus is bounded (kAnswerTimeoutMs). A bus that does not answer, or none, is
// NoBus after one line, and nothing of the channel is kept. When the connection is lost later, one
// line says so and the service connects again, at once and then after 1, 2, 4... up to 60 s, and
// claims the name again (a desktop that must speak on that connection follows it:
// shared_connection.h). Qt's application object must exist and outlive the service; call once
// per process.
Claim serve(platform::ControlRequests requests, Guard guard);

// serve() for the program itself: where another copy holds the name and the name is the guard,
// this copy leaves at once with status 0 ("is already running"), before anything of it is shown.
Claim serveProgram(platform::ControlRequests requests, Guard guard);

}  // namespace control
