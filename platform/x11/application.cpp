// The application object on Qt's event loop.

#include "platform/application.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include "platform/workspace.h"
#include "platform/x11/backend.h"
#include "platform/x11/event_time.h"
#include "platform/x11/own_windows.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/single_instance.h"

namespace {

void deliverDidFinishLaunching() {
  static bool delivered = false;
  if (delivered)
    return;
  delivered = true;
  auto notification = std::make_shared<NSNotification>(
      "NSApplicationDidFinishLaunchingNotification", nullptr, std::nullopt);
  sendAction(NSApp().delegate(), "applicationDidFinishLaunching:", notification);
}

}  // namespace

void NSApplication::run() {
  x11::ensureDesktopBackend();
  // A second copy on this display would show a second tray icon and find its shortcut taken.
  x11::leaveIfAlreadyRunning();
  x11::startFollowingActivations();
  QMetaObject::invokeMethod(QCoreApplication::instance(), deliverDidFinishLaunching,
                            Qt::QueuedConnection);
  QCoreApplication::exec();
}

void NSApplication::activateIgnoringOtherApps(bool) {
  if (!x11::ensureDesktopBackend())
    return;
  QWidget* window = x11::frontmostOwnWindow();
  if (!window)
    return;
  window->raise();
  x11::requestActivation(static_cast<xcb_window_t>(window->winId()), x11::latestEventTime());
}

void NSApplication::terminate(const id&) {
  // Stops the nested loops of open alerts as well.
  QCoreApplication::exit(0);
}
