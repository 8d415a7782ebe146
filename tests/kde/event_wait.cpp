#include "tests/kde/event_wait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace kde_test {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const QDeadlineTimer deadline(timeout);
  // Only so that the wait can end at the deadline when nothing else happens. A timer may fire a
  // little early: it is started again for what is left.
  QTimer giveUp;
  giveUp.setSingleShot(true);
  giveUp.setTimerType(Qt::PreciseTimer);
  while (!done()) {
    if (deadline.hasExpired())
      return false;
    if (!giveUp.isActive())
      giveUp.start(std::max<qint64>(deadline.remainingTime(), 1));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

QDBusMessage callServing(const QDBusMessage& call) {
  QDBusPendingCallWatcher answer(
      QDBusConnection::sessionBus().asyncCall(call, static_cast<int>(kDeadline.count())));
  waitUntil([&] { return answer.isFinished(); });
  return answer.reply();
}

}  // namespace kde_test
