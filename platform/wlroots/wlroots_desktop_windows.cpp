// The windows and activations of the compositor.

#include <utility>

#include "platform/qt/ui/alert_box.h"
#include "platform/wlroots/window_system.h"
#include "platform/wlroots/wlroots_desktop.h"

namespace wlroots {

std::vector<platform::ListedWindow> WlrootsDesktop::windowList() {
  WindowSystem* system = windows();
  return system ? system->windowList() : std::vector<platform::ListedWindow>();
}

std::vector<platform::WindowNumber> WlrootsDesktop::processWindows(platform::ProcessId pid) {
  WindowSystem* system = windows();
  return system ? system->processWindows(pid) : std::vector<platform::WindowNumber>();
}

bool WlrootsDesktop::raiseWindow(platform::WindowNumber window) {
  WindowSystem* system = windows();
  return system && system->raiseWindow(window);
}

bool WlrootsDesktop::activateApplication(platform::ProcessId pid) {
  WindowSystem* system = windows();
  return system && system->activateApplication(pid);
}

bool WlrootsDesktop::activateWindow(platform::WindowNumber window) {
  WindowSystem* system = windows();
  return system && system->activateWindow(window);
}

void WlrootsDesktop::observeActivations(
    std::function<void(const platform::Activation&)> activated) {
  activated_ = std::move(activated);
  if (WindowSystem* system = windows())
    system->observeActivations(
        [this](const platform::Activation& activation) { reportActivation(activation); });
}

void WlrootsDesktop::reportActivation(const platform::Activation& activation) {
  // The program's alerts are toplevels of its own here: while one is up, the program's window
  // becoming the activated one is the alert's doing and goes unreported, and so does the return
  // to the window reported before it.
  if (activation.localizedName == kOwnAppId && qtkit::ui::alertOnScreen())
    return;
  const std::pair window{activation.pid, activation.window};
  if (lastReported_ == window)
    return;
  lastReported_ = window;
  if (activated_)
    activated_(activation);
}

}  // namespace wlroots
