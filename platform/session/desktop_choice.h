#pragma once
// Which desktop the program talks to, from what the session it starts in says about itself.

#include <string>

namespace session {

// What the environment tells about the session.
struct SessionFacts {
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string x11Display;      // DISPLAY
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP, such as "GNOME" or "KDE:Plasma"
  std::string swaySocket;      // SWAYSOCK: sway's IPC socket, set by sway for its clients
};

// The desktops this build can talk to.
enum class DesktopKind {
  // The X server: a session of its own, or the Xwayland server of a Wayland compositor.
  X11,
  // sway, over its IPC socket, with the interface on Qt's Wayland platform.
  Sway,
};

SessionFacts sessionFromEnvironment();

// The desktop for a session. Each further desktop adds its kind here and one branch below: a
// compositor's own protocol where it offers what the program needs (chosen by currentDesktop,
// with waylandDisplay set), X11 otherwise; on another Wayland compositor through Xwayland.
// sway is chosen when it says so: its socket and a Wayland display both set.
DesktopKind chooseDesktop(const SessionFacts& session);

}  // namespace session
