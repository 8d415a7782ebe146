#pragma once
// Which desktop the program talks to, from what the session it starts in says about itself and,
// where that is not enough, from what its compositor offers.

#include <functional>
#include <optional>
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
  // GNOME Shell on Wayland, through the program's Shell extension.
  Gnome,
  // A wlroots compositor through its foreign-toplevel protocol, on Qt's Wayland platform.
  Wlroots,
  // KDE Plasma on Wayland: KWin's window-management protocol and KGlobalAccel.
  Kde,
};

// What only asking the session's compositor tells, asked only when the choice needs it.
struct SessionQuestions {
  // Nothing when the Wayland compositor offers the foreign-toplevel manager; otherwise what is
  // missing, in a few words for the user ("the compositor at wayland-1 offers no ...").
  std::function<std::optional<std::string>()> toplevelsMissing;
};

// The outcome: the desktop to start, and a line to say first; or, where none can serve, only
// the line, which says what is missing (the program then ends with status 1).
struct DesktopChoice {
  std::optional<DesktopKind> desktop;
  std::string line;  // without the program's name; empty when there is nothing to say
};

SessionFacts sessionFromEnvironment();

// The desktop for a session. A compositor's own protocol where the session names a compositor
// that offers what the program needs (with waylandDisplay set), X11 otherwise: sway when its
// socket and a Wayland display are both set, the wlroots desktop for the names of the wlroots
// compositors, GNOME Shell and KDE Plasma by theirs. A Wayland session that names none of these
// gets the wlroots desktop when its compositor offers the foreign-toplevel manager; otherwise
// X11 where there is an X display, and nothing where there is none.
DesktopChoice chooseDesktop(const SessionFacts& session, const SessionQuestions& questions);

}  // namespace session
