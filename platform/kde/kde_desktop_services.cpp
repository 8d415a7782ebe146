// The permission question, the control channel, and what the interface needs made first.

#include <QCoreApplication>
#include <QMetaObject>

#include <optional>
#include <string>

#include "platform/control/control_service.h"
#include "platform/control/program_file.h"
#include "platform/control/toggle_refusal.h"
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

bool KdeDesktop::whenWindowsAreControlled() {
  if (mayControlWindows())
    return true;
  // Presses keep coming while the alert is up; each would put one more alert on top of it.
  if (explainingMissingAccess_)
    return false;
  explainingMissingAccess_ = true;
  showAlert(missingAccessAlert(control::runningProgramFile()),
            [this](size_t) { explainingMissingAccess_ = false; });
  return false;
}

void KdeDesktop::serveControlRequests(platform::ControlRequests requests) {
  windows();
  // Without KWin's grant nothing can switch: `pendulumware --toggle` says so and ends with status
  // 1, and the alert that says what is missing comes up, as for the shortcut (the command may be
  // bound to a key, where nobody reads its line).
  control::refuseToggleWhen([this]() -> std::optional<std::string> {
    if (mayControlWindows())
      return std::nullopt;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { whenWindowsAreControlled(); }, Qt::QueuedConnection);
    return "Pendulumware cannot switch windows: KDE Plasma shows it no other application's "
           "window, since no installed menu entry allows " +
           control::runningProgramFile() + ".";
  });
  // A Wayland session has no display selection to keep a second copy away: the name on the bus
  // does, so a second copy leaves here before it shows or registers anything.
  control::serveProgram(std::move(requests), control::Guard::BusName);
}

void KdeDesktop::prepareInterface() {
  windows();
}

}  // namespace kde
