#pragma once
// A termination signal ends the program as Quit does. On desktops whose hot keys are the
// compositor's own bindings or shortcuts (sway, KDE's KGlobalAccel) this matters more than
// elsewhere: they outlive the process unless it gives them back, and swallow their keys.

namespace qtkit {

// From now on SIGTERM, SIGINT and SIGHUP end the event loop, from the loop itself (the handler
// only writes to a pipe). Once per process; a QCoreApplication must exist.
void endEventLoopOnTerminationSignals();

}  // namespace qtkit
