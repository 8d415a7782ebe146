#include "platform/x11/backend.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/program_identity.h"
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
  static int argc = 1;
  static char programName[] = "pendulumware";
  static char* argv[] = {programName, nullptr};
  QApplication::setApplicationName(qtkit::kProgramFileName);
  // No display name: Qt would append it to every window title, and each title the program sets
  // is the whole title.
  // Lives for the whole process, like the application object it serves.
  auto* app = new QApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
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
