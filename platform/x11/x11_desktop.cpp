// The event loop, the program itself on Qt's application object, and the desktop's state on it.

#include "platform/x11/x11_desktop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include "platform/control/control_service.h"
#include "platform/x11/application_start.h"
#include "platform/x11/desktop_state.h"
#include "platform/x11/own_windows.h"

namespace x11 {

X11Desktop::X11Desktop() = default;
X11Desktop::~X11Desktop() = default;

DesktopState& X11Desktop::state() {
  ensureApplication();
  if (!currentState())
    state_ = std::make_unique<DesktopState>();
  return *state_;
}

DesktopState* X11Desktop::currentState() {
  if (state_ && !state_->current())
    state_.reset();
  return state_.get();
}

int X11Desktop::run(std::function<void()> didFinishLaunching) {
  // A second copy on this display would show a second tray icon and find its shortcut taken.
  state().claim.leaveIfAlreadyRunning();
  return runEventLoop(std::move(didFinishLaunching));
}

void X11Desktop::runInBackground() {
  // An X11 program has no dock entry or menu bar to give up; its tray icon is all it shows. The
  // application object is made now, so a missing display is told before anything else happens.
  state();
}

void X11Desktop::activateProgram() {
  DesktopState& s = state();
  if (!s.connection.usable())
    return;
  QWidget* window = frontmostOwnWindow(s.connection);
  if (!window)
    return;
  window->raise();
  s.writes.requestActivation(static_cast<xcb_window_t>(window->winId()), s.eventTime.latest());
}

void X11Desktop::serveControlRequests(platform::ControlRequests requests) {
  DesktopState& s = state();
  // The display's selection keeps a second copy away (run()), so a name on the bus held by
  // another copy, such as one on another display of the same session, only costs this copy the
  // channel. Nothing waits on the claim, then: it is made once the launch has run and the tray's
  // dock request has left, so that the icon does not wait for the bus's round trips.
  QMetaObject::invokeMethod(
      &s.queue(),
      [&s, requests = std::move(requests)]() mutable {
        s.writes.flush();
        control::serveProgram(std::move(requests), control::Guard::OwnGuard);
      },
      Qt::QueuedConnection);
}

void X11Desktop::prepareInterface() {
  state();
}

}  // namespace x11
