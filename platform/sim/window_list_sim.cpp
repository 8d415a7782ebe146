// The window list service of the simulated desktop.
#include "platform/sim/desktop_state.h"
#include "platform/window_list.h"

using sim::Desktop;
using sim::DesktopAccess;

// Answers window list queries from the current desktop's windows, each described as a map under
// these keys. A query's option is recorded before anything else, so queries answered from a
// scripted list are recorded too.
const std::string kCGWindowOwnerPID = "kCGWindowOwnerPID";
const std::string kCGWindowNumber = "kCGWindowNumber";
const std::string kCGWindowLayer = "kCGWindowLayer";
const std::string kCGWindowOwnerName = "kCGWindowOwnerName";

namespace {

Value describe(const Desktop& desktop, const Desktop::Window& w) {
  Value::Map description;
  description[kCGWindowOwnerPID] = Value::integer(w.owner);
  description[kCGWindowNumber] = Value::integer(w.number);
  description[kCGWindowLayer] = Value::integer(w.layer);
  // The name key is left out, not set to an empty text, when no running application or name is
  // found for the owner.
  if (auto app = desktop.runningApplication(w.owner); app && app->localizedName())
    description[kCGWindowOwnerName] = Value::text(*app->localizedName());
  return Value::map(std::move(description));
}

}  // namespace

std::optional<Value> CGWindowListCopyWindowInfo(CGWindowListOption option,
                                                CGWindowID /*relativeToWindow*/) {
  Desktop& desktop = Desktop::current();
  DesktopAccess::windowListQueries(desktop).push_back(option);
  // A scripted list is returned as it is; the option filters below do not touch it.
  if (const auto& scripted = DesktopAccess::scriptedWindowList(desktop))
    return *scripted;
  Value::List list;
  for (CGWindowID number : desktop.windowOrder()) {
    const Desktop::Window& w = *DesktopAccess::findWindow(desktop, number);
    // The two options filter independently: with both set, a window must be on screen and have
    // layer 0 or higher.
    if ((option & kCGWindowListOptionOnScreenOnly) && !w.onScreen)
      continue;
    // Windows below the ordinary layer are the desktop's own: its background and icons.
    if ((option & kCGWindowListExcludeDesktopElements) && w.layer < 0)
      continue;
    list.push_back(describe(desktop, w));
  }
  return Value::list(std::move(list));
}
