#pragma once
// What the tests of whole checks share: waiting on the event loop, and outcomes in test output.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

#include "platform/qt/update/check_outcome.h"

// Failures print as their reason in test output.
inline void PrintTo(CheckFailure failure, std::ostream* out) {
  *out << checkFailed(failure).reason.toStdString();
}

// Runs the event loop until `done` holds or ten seconds have passed.
inline bool waitUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(std::chrono::seconds(10));
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return done();
}

inline std::optional<CheckFailure> failureOf(const CheckOutcome& outcome) {
  if (const auto* failed = std::get_if<CheckFailed>(&outcome)) {
    return failed->failure;
  }
  return std::nullopt;
}
