#include "platform/x11/window_list.h"

#include "platform/x11/window_layers.h"

namespace x11 {

std::vector<platform::ListedWindow> listedWindowsFrontToBack(WindowModel& model) {
  const WindowEntries& windows = model.windows();
  const Atoms& atoms = model.connection().atoms();
  std::vector<platform::ListedWindow> listed;
  listed.reserve(windows.frontToBack().size());
  for (xcb_window_t window : windows.frontToBack()) {
    const WindowFacts* facts = windows.factsOf(window);
    if (!facts || !facts->pid || isDesktopElement(*facts, atoms))
      continue;
    listed.push_back({*facts->pid, window, layerOf(*facts, atoms), facts->viewable});
  }
  return listed;
}

}  // namespace x11
