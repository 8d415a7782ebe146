#include "tests/kde/event_wait.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>

namespace kde_test {

QDBusMessage callServing(const QDBusMessage& call) {
  QDBusPendingCallWatcher answer(
      QDBusConnection::sessionBus().asyncCall(call, static_cast<int>(kDeadline.count())));
  waitUntil([&] { return answer.isFinished(); });
  return answer.reply();
}

}  // namespace kde_test
