#include "platform/kde/early_close_delay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <chrono>

namespace kde {

namespace {

// A frame is answered within two of the compositor's refreshes; this leaves room for a busy one.
constexpr qint64 kSettleMilliseconds = 100;

}  // namespace

EarlyCloseDelay::EarlyCloseDelay() {
  QCoreApplication::instance()->installEventFilter(this);
}

bool EarlyCloseDelay::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWindowType())
    return false;
  auto* window = static_cast<QWindow*>(watched);
  switch (event->type()) {
    case QEvent::Show:
      shownAt_[window].start();
      return false;
    case QEvent::Hide:
      shownAt_.remove(window);
      return false;
    case QEvent::Close: {
      const auto shown = shownAt_.constFind(window);
      if (!event->spontaneous() || shown == shownAt_.constEnd() ||
          shown->elapsed() >= kSettleMilliseconds) {
        return false;
      }
      // Asked again once the window has settled; a window hidden or gone meanwhile is left alone.
      QTimer::singleShot(std::chrono::milliseconds(kSettleMilliseconds - shown->elapsed()), window,
                         [window = QPointer<QWindow>(window)] {
                           if (window && window->isVisible())
                             window->close();
                         });
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kde
