#pragma once
// Waiting in the KDE tests, on the Qt event loop (tests/support/event_loop_wait.h).

#include <chrono>

#include <QDBusMessage>

#include "tests/support/event_loop_wait.h"

namespace kde_test {

// How long a test waits for the compositor, the bus or a client before it gives up.
inline constexpr std::chrono::milliseconds kDeadline = test_support::kPatience;

// The Qt event loop runs until a condition holds.
using test_support::waitUntil;

// Calls a method on the session bus and waits for the answer with the event loop running, so the
// objects this process serves keep answering a caller that asks them meanwhile.
QDBusMessage callServing(const QDBusMessage& call);

}  // namespace kde_test
