#pragma once
// The program's own top-level windows as the window manager stacks them.

#include <xcb/xcb.h>

#include "platform/x11/x_connection.h"

class QWidget;

namespace x11 {

// True when `window` is one of the program's alerts: its dialogs, the message boxes and the update
// check's windows. The preferences window is an ordinary window and no alert. Asks Qt, not the
// server.
bool isOwnAlert(xcb_window_t window);

// The program's shown window nearest the front of the stacking order that the window manager can
// activate: an ordinary window or a dialog it manages. Menus, tooltips and the tray icon (which
// the tray host holds, unmanaged) never count. Null when the program shows no such window.
QWidget* frontmostOwnWindow(const XConnection& x);

}  // namespace x11
