#pragma once
// A termination signal ends the program as Quit does, so that on its way out it gives back its
// shortcuts: KGlobalAccel keeps an action's keys after the program that registered it has gone,
// and would swallow them until the program runs again.

namespace kde {

// From now on SIGTERM, SIGINT and SIGHUP end the event loop, from the loop itself (the handler
// only writes to a pipe). Once per process; a QCoreApplication must exist.
void endEventLoopOnTerminationSignals();

}  // namespace kde
