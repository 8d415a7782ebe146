#include "tests/wlroots/event_loop_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace wlroots_test {

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
  // The wake-up at the deadline: a timer may fire a little early, so it is set again for what
  // is left each time the loop wakes, or the last wait would have nothing to end it.
  QTimer wakeUp;
  wakeUp.setSingleShot(true);
  wakeUp.setTimerType(Qt::PreciseTimer);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    wakeUp.start(std::chrono::milliseconds(deadline.remainingTime()));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace wlroots_test
