#pragma once
// Waiting in the tests: the Qt event loop runs until a condition holds, each turn woken by an
// event (a socket with data, a process's output, a bus message), never by a timer.

#include <chrono>
#include <functional>

namespace kde_test {

// How long a test waits for the compositor, the bus or a client before it gives up: generous, for
// a machine running many tests at once under the sanitizers. A passing test waits only as long
// as the answer takes.
inline constexpr std::chrono::milliseconds kDeadline{30000};

// Runs the event loop until `done` answers true; false when the deadline passes first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kDeadline);

}  // namespace kde_test
