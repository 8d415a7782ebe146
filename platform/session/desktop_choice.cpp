#include "platform/session/desktop_choice.h"

#include <cstdlib>

namespace session {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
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
  return DesktopKind::X11;
}

}  // namespace session
