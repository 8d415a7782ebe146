#include "tracking/window_tracker.h"

#include "platform/desktop.h"

WindowTracker& WindowTracker::shared() {
  // Never released: activation reports and hot-key presses may come until the process ends.
  static auto* tracker = new std::shared_ptr<WindowTracker>(new WindowTracker());
  return **tracker;
}

void WindowTracker::start() {
  // The desktop keeps the callback for the whole run; a tracker of a test's own may go first.
  platform::desktop().observeActivations(
      [self = weak_from_this()](const platform::Activation& activation) {
        if (auto tracker = self.lock())
          tracker->appActivated(activation);
      });
}

void WindowTracker::rotate(const WindowInfo& window) {
  if (currentWindow && currentWindow->isSameWindow(window))
    return;
  previousWindow = currentWindow;
  currentWindow = window;
  announceNextSwitch();
}

void WindowTracker::setSwitchesWindows(bool windows) {
  const bool changed = windows != switchesWindows;
  switchesWindows = windows;
  if (changed && previousWindow)
    announceNextSwitch();
}

void WindowTracker::announceNextSwitch() const {
  std::optional<platform::SwitchTarget> next;
  if (previousWindow)
    next = platform::SwitchTarget{previousWindow->pid,
                                  switchesWindows ? previousWindow->windowID : platform::kNoWindow};
  platform::desktop().prepareNextSwitch(next);
}
