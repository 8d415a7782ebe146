/*
 * Turns the window model's entries into the platform's window list, front first, adding the layer
 * worked out from each window's facts.
 */
#include "platform/x11/window_list.h"

#include "platform/x11/atoms.h"
#include "platform/x11/window_layers.h"
#include "platform/x11/window_model.h"

namespace x11 {

std::vector<platform::ListedWindow> listedWindowsFrontToBack() {
  const WindowEntries& windows = windowModel().windows();
  const Atoms& atoms = x11::atoms();
  std::vector<platform::ListedWindow> listed;
  listed.reserve(windows.frontToBack().size());
  for (xcb_window_t window : windows.frontToBack()) {
    const WindowFacts* facts = windows.factsOf(window);
    // Windows without facts or a process id are skipped, so the result can be shorter than the
    // stacking order.
    if (!facts || !facts->pid || isDesktopElement(*facts, atoms))
      continue;
    listed.push_back({*facts->pid, window, layerOf(*facts, atoms), facts->viewable});
  }
  return listed;
}

}  // namespace x11
