// Turning each activation report into the record of the activated application's front window.
#include <limits>

#include "platform/running_application.h"
#include "platform/value.h"
#include "platform/window_list.h"
#include "platform/workspace.h"
#include "tracking/window_tracker.h"

namespace {

// The window list as a list of descriptions; empty when the service gave nothing or anything
// other than a list of maps.
Value::List windowDescriptions(const std::optional<Value>& answer) {
  const Value::List* list = answer ? answer->asList() : nullptr;
  if (!list)
    return {};
  for (const Value& entry : *list) {
    if (!entry.asMap())
      return {};
  }
  return *list;
}

std::optional<int64_t> integerUnder(const Value& description, const std::string& key) {
  const Value* v = description.find(key);
  return v ? v->wholeNumber() : std::nullopt;
}

// The entry's window number when it is an ordinary window of `pid`.
std::optional<CGWindowID> qualifyingWindowNumber(const Value& description, pid_t pid) {
  const auto owner = integerUnder(description, kCGWindowOwnerPID);
  if (!owner || *owner != int64_t(pid))
    return std::nullopt;
  const auto number = integerUnder(description, kCGWindowNumber);
  // A number the window list service could not have given does not name a window.
  if (!number || *number < 0 || *number > int64_t(std::numeric_limits<CGWindowID>::max()))
    return std::nullopt;
  const auto layer = integerUnder(description, kCGWindowLayer);
  if (!layer || *layer != 0)
    return std::nullopt;
  return CGWindowID(*number);
}

}  // namespace

void WindowTracker::appActivated(const std::shared_ptr<NSNotification>& notification) {
  if (!notification || !notification->userInfo())
    return;
  const Value* entry = notification->userInfo()->find(NSWorkspaceApplicationKey);
  if (!entry)
    return;
  auto app = entry->objectAs<NSRunningApplication>();
  if (!app)
    return;
  const pid_t pid = app->processIdentifier();
  std::string appName = app->localizedName().value_or("Unknown");
  rotate(WindowInfo{pid, frontmostWindowID(pid), std::move(appName)});
}

CGWindowID WindowTracker::frontmostWindowID(pid_t pid) const {
  const Value::List windows = windowDescriptions(CGWindowListCopyWindowInfo(
      kCGWindowListOptionOnScreenOnly | kCGWindowListExcludeDesktopElements, kCGNullWindowID));
  for (const Value& description : windows) {
    if (auto number = qualifyingWindowNumber(description, pid))
      return *number;
  }
  return 0;
}
