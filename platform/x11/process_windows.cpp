#include "platform/x11/process_windows.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/x11/window_layers.h"

namespace x11 {

bool processIsRunning(pid_t pid) {
  // kill() reads zero and negative numbers as process groups, so they would not test a single
  // process.
  if (pid <= 0)
    return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::vector<WindowFacts> windowsOfProcess(WindowModel& model, pid_t pid) {
  const WindowEntries& windows = model.windows();
  const Atoms& a = model.connection().atoms();
  std::vector<WindowFacts> result;
  for (xcb_window_t window : windows.frontToBack()) {
    const WindowFacts* facts = windows.factsOf(window);
    if (facts && facts->pid == pid && !isDesktopElement(*facts, a))
      result.push_back(*facts);
  }
  std::stable_partition(result.begin(), result.end(),
                        [](const WindowFacts& w) { return w.viewable; });
  return result;
}

std::optional<WindowFacts> frontmostWindowOfProcess(WindowModel& model, pid_t pid) {
  const Atoms& a = model.connection().atoms();
  for (WindowFacts& window : windowsOfProcess(model, pid)) {
    if (layerOf(window, a) != kDockLayer)
      return std::move(window);
  }
  return std::nullopt;
}

std::optional<uint32_t> workspaceToShowFor(WindowModel& model, const WindowFacts& window) {
  constexpr uint32_t kEveryWorkspace = 0xFFFFFFFF;
  const std::optional<uint32_t> shown = model.shownWorkspace();
  if (!window.workspace || !shown || *window.workspace == kEveryWorkspace ||
      *window.workspace == *shown)
    return std::nullopt;
  return window.workspace;
}

}  // namespace x11
