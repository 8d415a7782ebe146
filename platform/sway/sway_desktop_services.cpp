// The permission question, the control channel, and what the interface needs made first.

#include "platform/control/control_service.h"
#include "platform/sway/sway_desktop.h"
#include "platform/sway/window_system.h"

namespace sway {

bool SwayDesktop::mayControlWindows() {
  // Every client of sway's IPC socket may list, focus and bind: there is no permission to hold,
  // and nothing to ask the user.
  return true;
}

platform::WindowAccessHelp SwayDesktop::windowAccessHelp() {
  // Never shown while mayControlWindows() holds; true all the same.
  return {"sway Connection Required",
          "Pendulumware lists, raises and activates windows through sway's IPC socket, which it "
          "finds through the SWAYSOCK variable of the session.",
          "OK", "Later", ""};
}

void SwayDesktop::serveControlRequests(platform::ControlRequests requests) {
  // A Wayland session has no display selection to keep a second copy away: the name on the bus
  // does, so a second copy leaves here and its bindings never take the first one's place.
  control::serveProgram(std::move(requests), control::Guard::BusName);
}

void SwayDesktop::prepareInterface() {
  windows();
}

}  // namespace sway
