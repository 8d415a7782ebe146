#include "platform/x11/window_list.h"

#include "platform/x11/atoms.h"
#include "platform/x11/window_layers.h"
#include "platform/x11/window_queries.h"

namespace x11 {

std::vector<platform::ListedWindow> listedWindowsFrontToBack() {
  std::optional<std::vector<xcb_window_t>> windows = managedWindowsFrontToBack();
  if (!windows)
    return {};
  const Atoms& atoms = x11::atoms();
  std::vector<WindowFacts> facts =
      readWindowFacts(*windows, kMapState | kPidProperty | kLayerFacts);
  std::erase_if(facts, [&](const WindowFacts& window) { return isDesktopElement(window, atoms); });
  // The server is asked for the processes of windows that set no _NET_WM_PID only for the windows
  // still listed.
  facts = completeWindowFacts(std::move(facts), kServerPid);
  std::vector<platform::ListedWindow> listed;
  listed.reserve(facts.size());
  for (const WindowFacts& window : facts) {
    if (!window.pid)
      continue;
    listed.push_back({*window.pid, window.window, layerOf(window, atoms), window.viewable});
  }
  return listed;
}

}  // namespace x11
