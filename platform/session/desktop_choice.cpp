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
          environment("XDG_CURRENT_DESKTOP")};
}

DesktopKind chooseDesktop(const SessionFacts&) {
  return DesktopKind::X11;
}

}  // namespace session
