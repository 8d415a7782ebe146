#pragma once
// Waiting in the tests: the Qt event loop runs until a condition holds, each turn woken by an
// event (a socket with data, a process's output, a bus message), never by a timer.

#include <chrono>
#include <functional>

#include <QDBusMessage>

namespace kde_test {

// How long a test waits for the compositor, the bus or a client before it gives up: generous, for
// a machine running many tests at once under the sanitizers. A passing test waits only as long
// as the answer takes.
inline constexpr std::chrono::milliseconds kDeadline{30000};

// Runs the event loop until `done` answers true; false when the deadline passes first.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kDeadline);

// Calls a method on the session bus and waits for the answer with the event loop running, so the
// objects this process serves (the tray host) keep answering a caller that asks them meanwhile.
QDBusMessage callServing(const QDBusMessage& call);

}  // namespace kde_test
