// Until the Qt peers of windows, the tray icon and the key monitors are built, the program runs
// without drawing them: windows and status items have no peer, and other applications' key
// presses cannot be watched. The rest of the program works as usual.

#include <QGuiApplication>
#include <QScreen>

#include "platform/event.h"
#include "platform/image.h"
#include "platform/status_bar.h"
#include "platform/window.h"
#include "platform/x11/backend.h"

std::unique_ptr<NSWindowPeer> NSWindowPeerCreate(NSWindow&) {
  return nullptr;
}

NSRect NSScreenVisibleFrame() {
  x11::ensureDesktopBackend();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return NSMakeRect(0, 0, 1280, 800);
  const QRect area = screen->availableGeometry();
  const QRect whole = screen->geometry();
  // The model's origin is the bottom-left corner of the screen.
  return NSMakeRect(area.x(), whole.height() - area.y() - area.height(), area.width(),
                    area.height());
}

std::unique_ptr<NSStatusItemPeer> NSStatusItemPeerCreate(NSStatusItem&) {
  return nullptr;
}

bool NSStatusBarProvidesButtons() {
  return true;
}

bool NSImageSystemSymbolExists(const std::string&) {
  return false;
}

bool NSEventBackendStartGlobalMonitoring(NSEventMask) {
  return false;
}

void NSEventBackendStopGlobalMonitoring() {}

bool NSEventBackendAllowLocalMonitor(NSEventMask) {
  return true;
}
