#include "platform/kde/alert_close_watch.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/kde/window_system.h"
#include "platform/qt/ui/alert_box.h"

namespace kde {

AlertCloseWatch::AlertCloseWatch(WindowSystem& windows) : windows_(windows) {
  QCoreApplication::instance()->installEventFilter(this);
}

bool AlertCloseWatch::alertShownOrClosing() const {
  return closing_ || qtkit::ui::alertOnScreen();
}

bool AlertCloseWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && !closing_ && qtkit::ui::isAlert(watched)) {
    closing_ = true;
    windows_.catchUp();
    closing_ = false;
  }
  return false;
}

}  // namespace kde
