#include "platform/qt/update/destroyed_window_watch.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

namespace {

class DestroyedWindowWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit DestroyedWindowWatch(QWidget& window) : QObject(&window), window_(&window) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~DestroyedWindowWatch() override {
    if (QCoreApplication::instance())
      QCoreApplication::instance()->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message || !window_)
      return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
      return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    const WId native = window_->internalWinId();
    if (native == 0 || destroyed->window != native)
      return false;
    // From the event loop, not inside Qt's reading of events: closing the window may run the
    // program's own callbacks, which may open another.
    QMetaObject::invokeMethod(window_, &QWidget::close, Qt::QueuedConnection);
    return false;
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

void closeWhenDestroyedFromOutside(QWidget& window) {
  new DestroyedWindowWatch(window);
}
