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

}  // namespace

SessionFacts sessionFromEnvironment() {
  return {environment("WAYLAND_DISPLAY"), environment("DISPLAY"),
          environment("XDG_CURRENT_DESKTOP"), environment("SWAYSOCK")};
}

DesktopKind chooseDesktop(const SessionFacts& session) {
  // A SWAYSOCK left over in an X11 session (started from a sway terminal) names no compositor
  // the program's windows could appear on.
  if (!session.swaySocket.empty() && !session.waylandDisplay.empty())
    return DesktopKind::Sway;
  // Before GNOME: Phosh's session lists GNOME as well, and phoc is no GNOME Shell.
  if (!session.waylandDisplay.empty() && wlroots::namesWlrootsCompositor(session.currentDesktop))
    return DesktopKind::Wlroots;
  if (!session.waylandDisplay.empty() && listsDesktop(session.currentDesktop, "GNOME"))
    return DesktopKind::Gnome;
  if (!session.waylandDisplay.empty() && listsDesktop(session.currentDesktop, "KDE"))
    return DesktopKind::Kde;
  return DesktopKind::X11;
}

}  // namespace session
