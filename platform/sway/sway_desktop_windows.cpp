// Windows and activations: sway's, through its IPC.

#include "platform/sway/sway_desktop.h"
#include "platform/sway/window_system.h"

namespace sway {

// Each call goes unchanged to the object that windows() returns, so results, refusals and the
// observer's behaviour are that object's; nothing is cached or checked on the way, and the
// observer is moved along rather than copied.
std::vector<platform::ListedWindow> SwayDesktop::windowList() {
  return windows().windowList();
}

std::vector<platform::WindowNumber> SwayDesktop::processWindows(platform::ProcessId pid) {
  return windows().processWindows(pid);
}

bool SwayDesktop::raiseWindow(platform::WindowNumber window) {
  return windows().raiseWindow(window);
}

bool SwayDesktop::activateApplication(platform::ProcessId pid) {
  return windows().activateApplication(pid);
}

bool SwayDesktop::activateWindow(platform::WindowNumber window) {
  return windows().activateWindow(window);
}

void SwayDesktop::observeActivations(std::function<void(const platform::Activation&)> activated) {
  windows().observeActivations(std::move(activated));
}

}  // namespace sway
