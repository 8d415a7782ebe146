#include "platform/qt/ui/compositor_close_guard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <chrono>

namespace qtkit::ui {

namespace {

using namespace std::chrono_literals;

// A compositor that sends no frames to a window it does not show would keep it waiting for ever.
constexpr auto kLongestWait = 1s;
// The first update request may be one Qt queued before the last frame went out.
constexpr int kUpdatesToWaitFor = 2;

class CompositorCloseGuard : public QObject {
 public:
  explicit CompositorCloseGuard(QWidget& window) : QObject(&window), window_(&window) {
    window.installEventFilter(this);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &CompositorCloseGuard::closeNow);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt 6.4 hands the compositor's close to the window as one of its own, from inside its
    // reading of the compositor's events: every close but the guard's is put off.
    if (watched == window_ && event->type() == QEvent::Close && !closingItself_)
      return putOff(*event);
    if (closing_ && watched == window_->windowHandle() && event->type() == QEvent::UpdateRequest)
      return onUpdateRequest();
    return false;
  }

 private:
  // Takes the compositor's close, and any it sends again meanwhile, into the guard's hands.
  bool putOff(QEvent& close) {
    close.ignore();
    if (closing_)
      return true;
    QWindow* handle = window_->windowHandle();
    if (!handle)
      return false;  // no native window, so no frame either: it may close at once
    closing_ = true;
    // Drawing nothing more, the window sends no new frame to wait for.
    window_->setUpdatesEnabled(false);
    handle->installEventFilter(this);
    handle->requestUpdate();
    deadline_.start(kLongestWait);
    return true;
  }

  bool onUpdateRequest() {
    if (++updatesSeen_ < kUpdatesToWaitFor) {
      window_->windowHandle()->requestUpdate();
      return true;
    }
    closeNow();
    return true;
  }

  void closeNow() {
    if (!closing_ || !window_)
      return;
    closing_ = false;
    updatesSeen_ = 0;
    deadline_.stop();
    // The guard's own close, which it lets through.
    closingItself_ = true;
    window_->close();
    closingItself_ = false;
    // Should the window have refused to close, it draws again.
    if (window_ && window_->isVisible())
      window_->setUpdatesEnabled(true);
  }

  QPointer<QWidget> window_;
  QTimer deadline_;
  bool closing_ = false;
  bool closingItself_ = false;
  int updatesSeen_ = 0;
};

// Guards each window of the program's as it is first shown.
class GuardEveryWindow : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow())
        closeWhenNoFrameIsInFlight(*widget);
    }
    return false;
  }
};

bool onWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

void closeWhenNoFrameIsInFlight(QWidget& window) {
  // Marked once guarded: a second guard would put off the first one's close.
  constexpr char kGuarded[] = "pendulumwareCloseGuarded";
  if (!onWayland() || window.property(kGuarded).toBool())
    return;
  window.setProperty(kGuarded, true);
  new CompositorCloseGuard(window);
}

void closeEveryWindowWhenNoFrameIsInFlight() {
  if (!onWayland())
    return;
  static GuardEveryWindow* const guard = [] {
    auto* made = new GuardEveryWindow;
    QCoreApplication::instance()->installEventFilter(made);
    return made;
  }();
  (void)guard;
}

}  // namespace qtkit::ui
