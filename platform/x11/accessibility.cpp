// The accessibility interface on X11: every client may read the window manager's lists and ask
// it to raise a window, so there is no permission to hold.

#include "platform/accessibility.h"

#include "platform/x11/ax_elements.h"
#include "platform/x11/process_windows.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/x_connection.h"

const std::string kAXTrustedCheckOptionPrompt = "AXTrustedCheckOptionPrompt";
const std::string kAXWindowsAttribute = "AXWindows";
const std::string kAXRaiseAction = "AXRaise";

bool AXIsProcessTrustedWithOptions(const Value&) {
  return true;
}

AXUIElementRef AXUIElementCreateApplication(pid_t pid) {
  return std::make_shared<x11::ApplicationElement>(pid);
}

namespace {

// Leaves *value untouched on either error. A running process without windows succeeds with an
// empty list, so callers can tell "no windows" from "no answer".
AXError copyWindows(const x11::ApplicationElement& app, std::optional<Value>* value) {
  if (!x11::processIsRunning(app.pid()))
    return kAXErrorInvalidUIElement;
  if (!x11::connectionUsable())
    return kAXErrorCannotComplete;
  Value::List windows;
  for (const x11::WindowFacts& w : x11::windowsOfProcess(app.pid())) {
    // Each element remembers the process it was listed for, which raise() compares with the
    // window's owner later.
    windows.push_back(Value::object(std::make_shared<x11::WindowElement>(w.window, app.pid())));
  }
  *value = Value::list(std::move(windows));
  return kAXErrorSuccess;
}

AXError raise(const x11::WindowElement& window) {
  if (!x11::connectionUsable())
    return kAXErrorCannotComplete;
  // The element may be older than the window: the server can give a closed window's id to a new
  // one. Reading the owner again keeps a stale element from raising another program's window, and
  // an unreadable window counts as invalid too.
  std::optional<x11::WindowFacts> facts =
      x11::readWindowFacts(window.window(), x11::kPidProperty | x11::kServerPid);
  if (!facts || facts->pid != window.pid())
    return kAXErrorInvalidUIElement;
  return x11::requestRaise(window.window()) ? kAXErrorSuccess : kAXErrorCannotComplete;
}

}  // namespace

AXError AXUIElementCopyAttributeValue(const AXUIElementRef& element, const std::string& attribute,
                                      std::optional<Value>* value) {
  if (!element || !value)
    return kAXErrorIllegalArgument;
  // The cast picks out the element's kind: a window element asked for its windows gets
  // "unsupported", just as an application asked for an unknown attribute does.
  auto app = std::dynamic_pointer_cast<x11::ApplicationElement>(element);
  if (!app || attribute != kAXWindowsAttribute)
    return kAXErrorAttributeUnsupported;
  return copyWindows(*app, value);
}

AXError AXUIElementPerformAction(const AXUIElementRef& element, const std::string& action) {
  if (!element)
    return kAXErrorIllegalArgument;
  // The mirror case: windows alone can be raised, so an application element ends here with
  // "unsupported".
  auto window = std::dynamic_pointer_cast<x11::WindowElement>(element);
  if (!window || action != kAXRaiseAction)
    return kAXErrorActionUnsupported;
  return raise(*window);
}
