/*
 * Runs Qt's event loop until a condition holds or time runs out.
 */
#include "tests/wlroots/event_loop_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace wlroots_test {

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  // Nothing is connected to it; its timeout merely ends a blocking processEvents at the deadline.
  QTimer wakeUp;
  wakeUp.setSingleShot(true);
  wakeUp.start(timeout);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace wlroots_test
