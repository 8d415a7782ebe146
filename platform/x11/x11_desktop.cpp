// The event loop and the program itself on Qt's application object.

#include "platform/x11/x11_desktop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "platform/control/control_service.h"
#include "platform/x11/backend.h"
#include "platform/x11/event_time.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/single_instance.h"

namespace x11 {

int X11Desktop::run(std::function<void()> didFinishLaunching) {
  ensureDesktopBackend();
  // A second copy on this display would show a second tray icon and find its shortcut taken.
  leaveIfAlreadyRunning();
  return runEventLoop(std::move(didFinishLaunching));
}

void X11Desktop::runInBackground() {
  // An X11 program has no dock entry or menu bar to give up; its tray icon is all it shows. The
  // application object is made now, so a missing display is told before anything else happens.
  ensureDesktopBackend();
}

void X11Desktop::activateProgram() {
  if (!ensureDesktopBackend())
    return;
  QWidget* window = frontmostOwnWindow();
  if (!window)
    return;
  window->raise();
  requestActivation(static_cast<xcb_window_t>(window->winId()), latestEventTime());
}

void X11Desktop::serveControlRequests(platform::ControlRequests requests) {
  ensureDesktopBackend();
  // The display's selection keeps a second copy away (run()), so a name on the bus held by
  // another copy, such as one on another display of the same session, only costs this copy the
  // channel. Nothing waits on the claim, then: it is made once the launch has run and the tray's
  // dock request has left, so that the icon does not wait for the bus's round trips.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [requests = std::move(requests)]() mutable {
        flushRequests();
        control::serveProgram({std::move(requests.toggle), std::move(requests.showPreferences),
                               std::move(requests.quit), std::move(requests.checkForUpdates)},
                              control::Guard::OwnGuard);
      },
      Qt::QueuedConnection);
}

void X11Desktop::prepareInterface() {
  ensureDesktopBackend();
}

}  // namespace x11
