#include "platform/session/desktop_choice.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/wlroots/desktop_names.h"

namespace session {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// XDG_CURRENT_DESKTOP is a colon-separated list, most specific first: "ubuntu:GNOME".
bool listsDesktop(const std::string& currentDesktop, std::string_view name) {
  size_t start = 0;
  while (start <= currentDesktop.size()) {
    const size_t end = std::min(currentDesktop.find(':', start), currentDesktop.size());
    if (std::string_view(currentDesktop).substr(start, end - start) == name)
      return true;
    start = end + 1;
  }
  return false;
}

// The desktop the session names for itself; nothing for a Wayland session that names none the
// program knows. Without Wayland, X11.
std::optional<DesktopKind> namedDesktop(const SessionFacts& session) {
  // A SWAYSOCK left over in an X11 session (started from a sway terminal) names no compositor
  // the program's windows could appear on.
  if (session.waylandDisplay.empty())
    return DesktopKind::X11;
  if (!session.swaySocket.empty())
    return DesktopKind::Sway;
  // Before GNOME: Phosh's session lists GNOME as well, and phoc is no GNOME Shell.
  if (wlroots::namesWlrootsCompositor(session.currentDesktop))
    return DesktopKind::Wlroots;
  if (listsDesktop(session.currentDesktop, "GNOME"))
    return DesktopKind::Gnome;
  if (listsDesktop(session.currentDesktop, "KDE"))
    return DesktopKind::Kde;
  return std::nullopt;
}

}  // namespace

SessionFacts sessionFromEnvironment() {
  return {environment("WAYLAND_DISPLAY"), environment("DISPLAY"),
          environment("XDG_CURRENT_DESKTOP"), environment("SWAYSOCK")};
}

DesktopChoice chooseDesktop(const SessionFacts& session, const SessionQuestions& questions) {
  if (const std::optional<DesktopKind> named = namedDesktop(session))
    return {*named, ""};
  // A compositor started by hand (labwc, wayfire, river) may name itself nowhere: what it
  // offers tells.
  const std::optional<std::string> missing = questions.toplevelsMissing();
  if (!missing)
    return {DesktopKind::Wlroots, ""};
  if (!session.x11Display.empty())
    return {DesktopKind::X11, *missing + ": working through the X display " + session.x11Display +
                                  ", where only the windows of X11 programs can be seen"};
  return {std::nullopt,
          *missing + ", and there is no X display (DISPLAY is not set): no window can be seen"};
}

}  // namespace session
