#pragma once
// The process's one application object, made the same way by every desktop that draws with Qt
// Widgets, and its start on Qt's Wayland platform for the Wayland desktops.

#include <optional>
#include <string>

namespace qtkit {

// Makes the QApplication, named after the program, unless one exists. The program lives in the
// tray: closing its last window does not end it. It lives for the whole process. Which window
// system it speaks is QT_QPA_PLATFORM's, set by the desktop before this is called.
void ensureApplication();

// Whether a Wayland desktop makes sure of its compositor before Qt starts on it: Qt aborts with
// several lines of advice when it finds none.
enum class CompositorCheck {
  Required,  // one line on standard error and status 1 when no compositor answers
  None,      // left to Qt
};

// Makes the application object on Qt's Wayland platform unless one exists: on QT_QPA_PLATFORM's
// platform where that is set (the tests' offscreen one), else on Wayland. On Wayland, the
// compositor is checked as `check` says, and each of the program's windows that the compositor
// closes goes only once no frame is in flight for it (compositor_close_guard.h).
void ensureWaylandApplication(CompositorCheck check);

// Nothing when a Wayland compositor accepts connections where WAYLAND_DISPLAY (or wayland-0)
// names one, or when the compositor handed this process its connection (WAYLAND_SOCKET);
// otherwise what is missing, for the user: "cannot connect to the Wayland compositor at PATH".
std::optional<std::string> waylandCompositorMissing();

}  // namespace qtkit
