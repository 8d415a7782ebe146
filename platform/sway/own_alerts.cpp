#include "platform/sway/own_alerts.h"

#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include "platform/qt/ui/alert_box.h"

namespace sway {

bool isOwnAlertWindow(platform::ProcessId pid, const std::string& title) {
  if (pid != static_cast<platform::ProcessId>(getpid()) || !QApplication::instance())
    return false;
  const QString shownTitle = QString::fromStdString(title);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowTitle() == shownTitle && qtkit::ui::isAlert(widget))
      return true;
  }
  return false;
}

}  // namespace sway
