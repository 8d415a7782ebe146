#pragma once
// The program's own top-level windows as the window manager stacks them.

class QWidget;

namespace x11 {

// The program's shown window nearest the front of the stacking order that the window manager can
// activate: an ordinary window or a dialog it manages. Menus, tooltips and the tray icon (which
// the tray host holds, unmanaged) never count. Null when the program shows no such window.
QWidget* frontmostOwnWindow();

}  // namespace x11
