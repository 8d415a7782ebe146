#pragma once
// A termination signal ends the program as Quit does. On sway this matters more than elsewhere:
// the program's hot keys are bindings of sway's, which outlive the process unless it unbinds
// them, and would swallow their keys until sway reloads its configuration.

namespace sway {

// From now on SIGTERM, SIGINT and SIGHUP end the event loop, from the loop itself (the handler
// only writes to a pipe). Once per process; a QCoreApplication must exist.
void endEventLoopOnTerminationSignals();

}  // namespace sway
