#include "platform/x11/ui/screen_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/window.h"
#include "platform/x11/backend.h"

namespace x11::ui {

namespace {
// What the program assumes when the desktop names no screen at all.
constexpr QRect kNoScreen(0, 0, 1024, 768);

QScreen* primaryScreen() {
  if (!QGuiApplication::instance())
    x11::ensureDesktopBackend();
  return QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
}
}  // namespace

int primaryScreenHeight() {
  QScreen* screen = primaryScreen();
  return screen ? screen->geometry().height() : kNoScreen.height();
}

QRect qtScreenRect(const NSRect& rect) {
  const double top = primaryScreenHeight() - (rect.origin.y + rect.size.height);
  return QRect(static_cast<int>(std::lround(rect.origin.x)), static_cast<int>(std::lround(top)),
               static_cast<int>(std::lround(rect.size.width)),
               static_cast<int>(std::lround(rect.size.height)));
}

NSRect modelScreenRect(const QRect& rect) {
  const double bottom = primaryScreenHeight() - (rect.y() + rect.height());
  return NSMakeRect(rect.x(), bottom, rect.width(), rect.height());
}

}  // namespace x11::ui

NSRect NSScreenVisibleFrame() {
  QScreen* screen = x11::ui::primaryScreen();
  // Panels and docks reserve their strips; windows are placed in what is left.
  return x11::ui::modelScreenRect(screen ? screen->availableGeometry() : x11::ui::kNoScreen);
}
