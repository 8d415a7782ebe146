// The switch back to the previous window: what the global shortcut does.
#include <algorithm>

#include "platform/accessibility.h"
#include "platform/alert.h"
#include "platform/running_application.h"
#include "tracking/window_tracker.h"

namespace {

void explainNothingToSwitchTo() {
  // The alert's modal loop still delivers hot-key presses; each would stack one more alert on
  // top of this one.
  static bool showing = false;
  if (showing)
    return;
  showing = true;
  auto alert = std::make_shared<NSAlert>();
  alert->setMessageText("Pendulumware");
  alert->setInformativeText("No previous window tracked yet. Switch to another app first.");
  alert->runModal();
  showing = false;
}

// The application's first window, when the accessibility interface lists any.
AXUIElementRef firstWindow(const AXUIElementRef& application) {
  std::optional<Value> windows;
  if (AXUIElementCopyAttributeValue(application, kAXWindowsAttribute, &windows) !=
      kAXErrorSuccess) {
    return nullptr;
  }
  const Value::List* list = windows ? windows->asList() : nullptr;
  if (!list || list->empty())
    return nullptr;
  const bool allElements = std::all_of(list->begin(), list->end(), [](const Value& v) {
    return v.objectAs<AXUIElement>() != nullptr;
  });
  return allElements ? list->front().objectAs<AXUIElement>() : nullptr;
}

}  // namespace

void WindowTracker::toggleToPrevious() {
  if (!previousWindow) {
    explainNothingToSwitchTo();
    return;
  }
  const pid_t pid = previousWindow->pid;
  const AXUIElementRef application = AXUIElementCreateApplication(pid);
  if (AXUIElementRef window = firstWindow(application))
    AXUIElementPerformAction(window, kAXRaiseAction);
  if (auto running = NSRunningApplication::runningApplicationWithProcessIdentifier(pid))
    running->activateWithOptions(NSApplicationActivateIgnoringOtherApps);
}
