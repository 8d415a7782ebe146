// The permission question, the control channel, and what the interface needs made first.

#include "platform/control/control_service.h"
#include "platform/wlroots/window_system.h"
#include "platform/wlroots/wlroots_desktop.h"

namespace wlroots {

bool WlrootsDesktop::mayControlWindows() {
  WindowSystem* system = windows();
  return system && system->connected();
}

platform::WindowAccessHelp WlrootsDesktop::windowAccessHelp() {
  return {"Compositor Support Required",
          "Pendulumware sees and activates windows through the compositor's foreign-toplevel "
          "management protocol (zwlr_foreign_toplevel_management_v1). This compositor does not "
          "offer it to Pendulumware; labwc, wayfire, Hyprland, river and sway do.",
          "OK", "Later", ""};
}

void WlrootsDesktop::serveControlRequests(platform::ControlRequests requests) {
  // A Wayland session has no display selection to keep a second copy away: the name on the bus
  // does, so a second copy leaves here.
  windows();
  control::serveProgram(std::move(requests), control::Guard::BusName);
}

void WlrootsDesktop::prepareInterface() {
  windows();
}

}  // namespace wlroots
