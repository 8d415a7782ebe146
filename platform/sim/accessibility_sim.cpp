// The accessibility interface of the simulated desktop: trust, application and window elements,
// "AXWindows" and "AXRaise".
#include <algorithm>

#include "platform/accessibility.h"
#include "platform/sim/desktop_state.h"

using sim::Desktop;
using sim::DesktopAccess;

const std::string kAXTrustedCheckOptionPrompt = "AXTrustedCheckOptionPrompt";
const std::string kAXWindowsAttribute = "AXWindows";
const std::string kAXRaiseAction = "AXRaise";

namespace {

// Holds just the identifier; whether the process runs is looked up when the element is used, so an
// element may outlive its application.
struct ApplicationElement : AXUIElement {
  explicit ApplicationElement(pid_t p) : pid(p) {}
  const pid_t pid;
};

// Names the window by number instead of pointing at it, so one that has closed since is reported
// as invalid when the action is performed.
struct WindowElement : AXUIElement {
  WindowElement(pid_t p, CGWindowID n) : pid(p), number(n) {}
  const pid_t pid;
  const CGWindowID number;
};

AXError copyWindows(Desktop& desktop, pid_t pid, std::optional<Value>* value) {
  auto& scripted = DesktopAccess::scriptedAXWindows(desktop);
  // A scripted answer comes before the running check, so it is given even for a process that does
  // not run. With a scripted error *value stays untouched.
  if (auto it = scripted.find(pid); it != scripted.end()) {
    if (it->second.first == kAXErrorSuccess)
      *value = it->second.second;
    return it->second.first;
  }
  if (!desktop.isRunning(pid))
    return kAXErrorInvalidUIElement;
  Value::List windows;
  for (CGWindowID number : desktop.windowsOf(pid))
    windows.push_back(Value::object(std::make_shared<WindowElement>(pid, number)));
  *value = Value::list(std::move(windows));
  return kAXErrorSuccess;
}

// Puts the window in front of its application's other windows; other applications' windows
// stay where they are.
void raise(Desktop& desktop, const WindowElement& element) {
  auto& windows = DesktopAccess::windows(desktop);
  // Used below without a test for end(), so the window must still be in the list;
  // AXUIElementPerformAction looks it up first.
  auto target = std::find_if(windows.begin(), windows.end(),
                             [&](const auto& w) { return w->number == element.number; });
  auto firstOfApp = std::find_if(windows.begin(), windows.end(), [&](const auto& w) {
    return w->owner == element.pid && w->layer == 0;
  });
  (*target)->onScreen = true;
  // The list runs front to back. Raising A2 in A1 B1 A2 gives A2 A1 B1: the windows between move
  // back one place and keep their order. Nothing moves when the target is already ahead or the
  // application has no window on layer 0.
  if (firstOfApp < target)
    std::rotate(firstOfApp, target, target + 1);
  DesktopAccess::raised(desktop).push_back(element.number);
}

}  // namespace

bool AXIsProcessTrustedWithOptions(const Value& options) {
  Desktop& desktop = Desktop::current();
  // Each query is recorded with its options, which do not affect the answer.
  DesktopAccess::trustQueries(desktop).push_back(options);
  return desktop.trusted();
}

// Any identifier gives an element, even one that no process has; the error comes when its windows
// are read.
AXUIElementRef AXUIElementCreateApplication(pid_t pid) {
  return std::make_shared<ApplicationElement>(pid);
}

AXError AXUIElementCopyAttributeValue(const AXUIElementRef& element, const std::string& attribute,
                                      std::optional<Value>* value) {
  Desktop& desktop = Desktop::current();
  if (!element || !value)
    return kAXErrorIllegalArgument;
  // Trust is tested before the attribute, so an untrusted caller gets kAXErrorAPIDisabled even for
  // an attribute that is not supported.
  if (!desktop.trusted())
    return kAXErrorAPIDisabled;
  auto app = std::dynamic_pointer_cast<ApplicationElement>(element);
  if (!app || attribute != kAXWindowsAttribute)
    return kAXErrorAttributeUnsupported;
  return copyWindows(desktop, app->pid, value);
}

AXError AXUIElementPerformAction(const AXUIElementRef& element, const std::string& action) {
  Desktop& desktop = Desktop::current();
  if (!element)
    return kAXErrorIllegalArgument;
  if (!desktop.trusted())
    return kAXErrorAPIDisabled;
  auto window = std::dynamic_pointer_cast<WindowElement>(element);
  if (!window || action != kAXRaiseAction)
    return kAXErrorActionUnsupported;
  const auto* w = DesktopAccess::findWindow(desktop, window->number);
  // The owner is compared too, so a number that now belongs to another process's window is
  // refused.
  if (!w || w->owner != window->pid)
    return kAXErrorInvalidUIElement;
  raise(desktop, *window);
  return kAXErrorSuccess;
}
