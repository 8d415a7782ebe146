#include "tracking/window_tracker.h"

#include "platform/workspace.h"

WindowTracker& WindowTracker::shared() {
  // Never released: activation reports and hot-key presses may come until the process ends.
  static auto* tracker = new std::shared_ptr<WindowTracker>(new WindowTracker());
  return **tracker;
}

void WindowTracker::start() {
  NSWorkspace::sharedWorkspace().notificationCenter().addObserver(
      weak_from_this(), "appActivated:", NSWorkspaceDidActivateApplicationNotification, nullptr);
}

bool WindowTracker::performSelector(const SEL& selector, const id& argument) {
  if (selector != "appActivated:")
    return false;
  appActivated(std::dynamic_pointer_cast<NSNotification>(argument));
  return true;
}

void WindowTracker::rotate(const WindowInfo& window) {
  if (currentWindow && currentWindow->isSameWindow(window))
    return;
  previousWindow = currentWindow;
  currentWindow = window;
}
