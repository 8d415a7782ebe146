#include "tests/support/event_loop_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace test_support {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  // Only so that the wait ends at the deadline when nothing else happens. A timer may fire a
  // little early: it is started again for what is left, or the loop would wait for an event
  // that may never come.
  QTimer giveUp;
  giveUp.setSingleShot(true);
  giveUp.setTimerType(Qt::PreciseTimer);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    if (!giveUp.isActive())
      giveUp.start(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace test_support
