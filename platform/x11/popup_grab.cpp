#include "platform/x11/popup_grab.h"

#include <QGuiApplication>
#include <QWindow>

namespace x11 {

void grabForShownPopup() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->type() != Qt::Popup || !window->isVisible())
      continue;
    // Taking a grab the window already holds changes nothing.
    if (window->setKeyboardGrabEnabled(true))
      window->setMouseGrabEnabled(true);
  }
}

}  // namespace x11
