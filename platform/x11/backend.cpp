#include "platform/x11/backend.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/program_identity.h"
#include "platform/qt/ui/application.h"
#include "platform/x11/native_event_filter.h"
#include "platform/x11/x_connection.h"

namespace x11 {

namespace {

// Qt aborts with several lines of advice when it finds no display; say it once and leave.
void requireDisplay() {
  int screen = 0;
  xcb_connection_t* probe = xcb_connect(nullptr, &screen);
  const bool reachable = !xcb_connection_has_error(probe);
  xcb_disconnect(probe);
  if (reachable)
    return;
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "%s: cannot connect to the X display %s\n", qtkit::kProgramFileName,
               display && *display ? display : "(DISPLAY is not set)");
  std::exit(EXIT_FAILURE);
}

void createApplication() {
  // The backend speaks X11; on a Wayland session it runs through Xwayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("xcb"))
    requireDisplay();
  qtkit::ensureApplication();
}

}  // namespace

bool ensureDesktopBackend() {
  if (!QCoreApplication::instance())
    createApplication();
  static bool filterInstalled = false;
  if (!filterInstalled) {
    static NativeEventFilter filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    filterInstalled = true;
  }
  return connectionUsable();
}

}  // namespace x11
