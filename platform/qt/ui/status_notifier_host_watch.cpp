#include "platform/qt/ui/status_notifier_host_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMetaObject>

namespace qtkit::ui {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

}  // namespace

StatusNotifierHostWatch::StatusNotifierHostWatch(std::function<void()> hostRuns,
                                                 std::function<void()> noHostYet)
    : hostRuns_(std::move(hostRuns)), noHostYet_(std::move(noHostYet)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    // Answered from the event loop, as every answer is.
    QMetaObject::invokeMethod(
        this, [this] { answered(false); }, Qt::QueuedConnection);
    return;
  }
  // Both are in place before the first question, so that no host goes unnoticed in between.
  watcherAppears_ = std::make_unique<QDBusServiceWatcher>(
      kWatcherService, bus, QDBusServiceWatcher::WatchForRegistration);
  connect(watcherAppears_.get(), &QDBusServiceWatcher::serviceRegistered, this,
          &StatusNotifierHostWatch::askAgain);
  bus.connect(kWatcherService, kWatcherPath, kWatcherInterface,
              QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(askAgain()));
  askAgain();
}

StatusNotifierHostWatch::~StatusNotifierHostWatch() {
  QDBusConnection::sessionBus().disconnect(kWatcherService, kWatcherPath, kWatcherInterface,
                                           QStringLiteral("StatusNotifierHostRegistered"), this,
                                           SLOT(askAgain()));
}

// The watcher's IsStatusNotifierHostRegistered, as Qt itself asks it; no watcher on the bus
// answers with an error, which counts as no host.
void StatusNotifierHostWatch::askAgain() {
  if (found_) {
    return;
  }
  QDBusMessage question = QDBusMessage::createMethodCall(
      kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  question << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
  auto* pending =
      new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(question), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
    pending->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *pending;
    answered(reply.isValid() && reply.value().variant().toBool());
  });
}

void StatusNotifierHostWatch::answered(bool hostRuns) {
  if (found_) {
    return;
  }
  const bool first = std::exchange(firstAnswer_, false);
  if (hostRuns) {
    found_ = true;
    // Qt's icon follows the watcher from now on.
    watcherAppears_.reset();
    hostRuns_();
  } else if (first && noHostYet_) {
    noHostYet_();
  }
}

}  // namespace qtkit::ui
