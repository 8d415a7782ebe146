#pragma once
// Which desktop the program talks to: the user's choice where PENDULUMWARE_DESKTOP makes one,
// else what the session it starts in says about itself and, where that is not enough, what its
// compositor offers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace session {

// What the environment tells about the session.
struct SessionFacts {
  std::string waylandDisplay;     // WAYLAND_DISPLAY
  std::string x11Display;         // DISPLAY
  std::string currentDesktop;     // XDG_CURRENT_DESKTOP, such as "GNOME" or "KDE:Plasma"
  std::string swaySocket;         // SWAYSOCK: sway's IPC socket, set by sway for its clients
  std::string chosenByUser = {};  // PENDULUMWARE_DESKTOP: desktops' names, separated by commas
};

// The desktops this build can talk to.
enum class DesktopKind {
  // The X server: a session of its own, or the Xwayland server of a Wayland compositor.
  X11,
  // KDE Plasma on Wayland: KWin's window-management protocol and KGlobalAccel.
  Kde,
  // sway, over its IPC socket, with the interface on Qt's Wayland platform.
  Sway,
  // A wlroots compositor through its foreign-toplevel protocol, on Qt's Wayland platform.
  Wlroots,
  // GNOME Shell on Wayland, through the program's Shell extension.
  Gnome,
};

// The desktops as PENDULUMWARE_DESKTOP names them, in the order the choices are listed.
struct DesktopName {
  DesktopKind kind;
  std::string_view name;
};
inline constexpr DesktopName kDesktopNames[] = {{DesktopKind::X11, "x11"},
                                                {DesktopKind::Kde, "kde"},
                                                {DesktopKind::Sway, "sway"},
                                                {DesktopKind::Wlroots, "wlroots"},
                                                {DesktopKind::Gnome, "gnome"}};

// What only asking the session's servers tells, asked only when the choice needs it.
struct SessionQuestions {
  // Nothing when the desktop can start here; otherwise what it lacks, in a few words for the
  // user ("the compositor at wayland-1 offers no zwlr_foreign_toplevel_manager_v1").
  std::function<std::optional<std::string>(DesktopKind)> missing;
};

// The outcome: the desktop to start, and a line to say first; or, where none can serve, only
// the line, which says what is missing (the program then ends with status 1).
struct DesktopChoice {
  std::optional<DesktopKind> desktop;
  std::string line;  // without the program's name; empty when there is nothing to say
};

SessionFacts sessionFromEnvironment();

// The desktop for a session. The user's list, when there is one, is tried in order: the first
// desktop that can start here serves; a name that is none of the choices, or a list of which
// none can start, gets a line that names the choices. Otherwise the session's own word: a
// compositor's own protocol where the session names a compositor that offers what the program
// needs (with waylandDisplay set), X11 otherwise: sway when its socket and a Wayland display are
// both set, the wlroots desktop for the names of the wlroots compositors, GNOME Shell and KDE
// Plasma by theirs. A Wayland session that names none of these gets the wlroots desktop when its
// compositor offers the foreign-toplevel manager; otherwise X11 where there is an X display, with
// a line saying what it cannot see, and nothing where there is none.
DesktopChoice chooseDesktop(const SessionFacts& session, const SessionQuestions& questions);

}  // namespace session
