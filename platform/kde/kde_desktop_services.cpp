// The permission question, the control channel, and what the interface needs made first.

#include "platform/control/control_service.h"
#include "platform/control/program_file.h"
#include "platform/kde/kde_desktop.h"
#include "platform/kde/window_access.h"
#include "platform/kde/window_system.h"

namespace kde {

bool KdeDesktop::mayControlWindows() {
  // KWin decides from the installed desktop entry when the program connects; there is nothing to
  // ask for at run time.
  return windows().windowManagementGranted();
}

platform::WindowAccessHelp KdeDesktop::windowAccessHelp() {
  return windowAccessExplanation(control::runningProgramFile());
}

void KdeDesktop::serveControlRequests(platform::ControlRequests requests) {
  windows();
  // A Wayland session has no display selection to keep a second copy away: the name on the bus
  // does, so a second copy leaves here before it shows or registers anything.
  control::serveProgram(std::move(requests), control::Guard::BusName);
}

void KdeDesktop::prepareInterface() {
  windows();
}

}  // namespace kde
