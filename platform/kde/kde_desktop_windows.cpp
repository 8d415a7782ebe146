// Windows and activations.

#include "platform/kde/kde_desktop.h"
#include "platform/kde/window_system.h"

namespace kde {

std::vector<platform::ListedWindow> KdeDesktop::windowList() {
  return windows().windowList();
}

std::vector<platform::WindowNumber> KdeDesktop::processWindows(platform::ProcessId pid) {
  return windows().processWindows(pid);
}

bool KdeDesktop::raiseWindow(platform::WindowNumber window) {
  return windows().raiseWindow(window);
}

bool KdeDesktop::activateApplication(platform::ProcessId pid) {
  return windows().activateApplication(pid);
}

bool KdeDesktop::activateWindow(platform::WindowNumber window) {
  return windows().activateWindow(window);
}

void KdeDesktop::observeActivations(std::function<void(const platform::Activation&)> activated) {
  windows().observeActivations(std::move(activated));
}

}  // namespace kde
