#pragma once
// Waiting on Qt's event loop, never on the clock: events are handled (a socket with data, a
// process's output, a bus message) until the condition holds or the deadline passes.

#include <chrono>
#include <functional>

namespace test_support {

// How long a test waits for a compositor, a bus or a client before it gives up: generous, for a
// machine running many tests at once under the sanitizers. A passing test waits only as long as
// the answer takes.
inline constexpr std::chrono::milliseconds kPatience{30000};

// Runs the event loop until `done` answers true; false when the deadline passes first. Wakes
// only for events and at the deadline.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience);

}  // namespace test_support
