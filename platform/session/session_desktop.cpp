// platform::desktop() for the program: the desktop of the session it was started in, opened at
// the first call and kept until the process ends.

#include <memory>

#include "platform/desktop.h"
#include "platform/session/desktop_choice.h"
#include "platform/x11/x11_desktop.h"
#ifdef PENDULUM_SWAY_DESKTOP
#include "platform/sway/sway_desktop.h"
#endif

namespace {

std::unique_ptr<platform::Desktop> openDesktop(session::DesktopKind kind) {
  switch (kind) {
    case session::DesktopKind::Sway:
#ifdef PENDULUM_SWAY_DESKTOP
      return std::make_unique<sway::SwayDesktop>();
#else
      // Built without it: sway runs X11 programs through Xwayland.
      break;
#endif
    case session::DesktopKind::X11:
      break;
  }
  return std::make_unique<x11::X11Desktop>();
}

}  // namespace

namespace platform {

Desktop& desktop() {
  // Never destroyed: the program's single instances use it up to the process's very end.
  static Desktop* const chosen =
      openDesktop(session::chooseDesktop(session::sessionFromEnvironment())).release();
  return *chosen;
}

}  // namespace platform
