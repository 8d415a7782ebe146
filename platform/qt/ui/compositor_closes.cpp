#include "platform/qt/ui/compositor_closes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWindow>
#include <chrono>

namespace qtkit::ui {

namespace {

using std::chrono::milliseconds;

// Well beyond the few frames a compositor takes to answer a frame callback, loaded or not, and
// short enough that no one sees a close wait.
constexpr milliseconds kFrameSettling{250};

// When a window last asked to draw, on the clock below, in a property of the window.
constexpr char kLastDrawing[] = "pendulumwareLastDrawing";

class CloseDelay : public QObject {
 public:
  CloseDelay() { clock_.start(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
      return false;
    if (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest) {
      window->setProperty(kLastDrawing, QVariant::fromValue(clock_.elapsed()));
      return false;
    }
    // The compositor's close reaches the window as a spontaneous event.
    if (event->type() != QEvent::Close || !event->spontaneous())
      return false;
    const QVariant drawn = window->property(kLastDrawing);
    const milliseconds since{clock_.elapsed() - drawn.toLongLong()};
    if (!drawn.isValid() || since >= kFrameSettling)
      return false;
    // Refused for now, and asked again from the event loop once the time has passed.
    event->ignore();
    QTimer::singleShot(kFrameSettling - since, window, [guarded = QPointer<QWindow>(window)] {
      if (guarded)
        guarded->close();
    });
    return true;
  }

 private:
  QElapsedTimer clock_;
};

}  // namespace

void delayCompositorClosesUntilFramesSettle() {
  static CloseDelay* const delay = [] {
    auto* made = new CloseDelay;
    QCoreApplication::instance()->installEventFilter(made);
    return made;
  }();
  (void)delay;
}

}  // namespace qtkit::ui
