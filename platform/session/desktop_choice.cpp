#include "platform/session/desktop_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace session {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// XDG_CURRENT_DESKTOP is a colon-separated list of names, the most specific first ("KDE",
// "ubuntu:GNOME"); case does not count.
bool namesDesktop(const std::string& list, const std::string& name) {
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string entry = list.substr(start, end - start);
    if (std::equal(entry.begin(), entry.end(), name.begin(), name.end(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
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
  if (!session.waylandDisplay.empty() && namesDesktop(session.currentDesktop, "KDE"))
    return DesktopKind::Kde;
  return DesktopKind::X11;
}

}  // namespace session
