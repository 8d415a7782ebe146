// The window list service, from the window manager's stacking order.

#include "platform/window_list.h"

#include <vector>

#include "platform/x11/atoms.h"
#include "platform/x11/window_layers.h"
#include "platform/x11/window_queries.h"

const std::string kCGWindowOwnerPID = "kCGWindowOwnerPID";
const std::string kCGWindowNumber = "kCGWindowNumber";
const std::string kCGWindowLayer = "kCGWindowLayer";
const std::string kCGWindowOwnerName = "kCGWindowOwnerName";

namespace {

Value describe(const x11::WindowFacts& window, int64_t layer) {
  Value::Map description;
  description[kCGWindowNumber] = Value::integer(window.window);
  description[kCGWindowLayer] = Value::integer(layer);
  if (window.pid)
    description[kCGWindowOwnerPID] = Value::integer(*window.pid);
  if (window.className)
    description[kCGWindowOwnerName] = Value::text(*window.className);
  return Value::map(std::move(description));
}

}  // namespace

std::optional<Value> CGWindowListCopyWindowInfo(CGWindowListOption option, CGWindowID) {
  std::optional<std::vector<xcb_window_t>> windows = x11::managedWindowsFrontToBack();
  if (!windows)
    return std::nullopt;
  const x11::Atoms& atoms = x11::atoms();
  const bool onScreenOnly = option & kCGWindowListOptionOnScreenOnly;
  const bool withoutDesktop = option & kCGWindowListExcludeDesktopElements;
  std::vector<x11::WindowFacts> listed =
      x11::readWindowFacts(*windows, x11::kMapState | x11::kPidProperty | x11::kLayerFacts);
  std::erase_if(listed, [&](const x11::WindowFacts& window) {
    return (onScreenOnly && !window.viewable) ||
           (withoutDesktop && x11::isDesktopElement(window, atoms));
  });
  // Names, and the processes of windows that set no _NET_WM_PID, only for the windows listed.
  listed = x11::completeWindowFacts(std::move(listed), x11::kClassName | x11::kServerPid);
  Value::List list;
  for (const x11::WindowFacts& window : listed)
    list.push_back(describe(window, x11::layerOf(window, atoms)));
  return Value::list(std::move(list));
}
