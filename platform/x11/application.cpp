// The application object on Qt's event loop.

#include "platform/application.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include "platform/workspace.h"
#include "platform/x11/backend.h"
#include "platform/x11/event_time.h"
#include "platform/x11/server_writes.h"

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

// The program's window nearest the front, if it shows any.
QWidget* frontmostOwnWindow() {
  QWidget* active = QApplication::activeWindow();
  if (active && active->isVisible())
    return active;
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->isVisible() && (*it)->isWindow())
      return *it;
  }
  return nullptr;
}

}  // namespace

void NSApplication::run() {
  x11::ensureDesktopBackend();
  x11::startFollowingActivations();
  QMetaObject::invokeMethod(QCoreApplication::instance(), deliverDidFinishLaunching,
                            Qt::QueuedConnection);
  QCoreApplication::exec();
}

void NSApplication::activateIgnoringOtherApps(bool) {
  if (!x11::ensureDesktopBackend())
    return;
  QWidget* window = frontmostOwnWindow();
  if (!window)
    return;
  window->raise();
  x11::requestActivation(static_cast<xcb_window_t>(window->winId()), x11::latestEventTime());
}

void NSApplication::terminate(const id&) {
  // Stops the nested loops of open alerts as well.
  QCoreApplication::exit(0);
}
