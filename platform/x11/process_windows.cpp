#include "platform/x11/process_windows.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/x11/atoms.h"
#include "platform/x11/window_layers.h"

namespace x11 {

bool processIsRunning(pid_t pid) {
  if (pid <= 0)
    return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::vector<WindowFacts> windowsOfProcess(pid_t pid) {
  std::vector<WindowFacts> result;
  std::optional<std::vector<xcb_window_t>> managed = managedWindowsFrontToBack();
  if (!managed)
    return result;
  const Atoms& a = atoms();
  for (WindowFacts& w : readWindowFacts(*managed)) {
    if (w.pid == pid && !isDesktopElement(w, a))
      result.push_back(std::move(w));
  }
  std::stable_partition(result.begin(), result.end(),
                        [](const WindowFacts& w) { return w.viewable; });
  return result;
}

std::optional<WindowFacts> frontmostWindowOfProcess(pid_t pid) {
  const Atoms& a = atoms();
  for (WindowFacts& w : windowsOfProcess(pid)) {
    if (layerOf(w, a) != kDockLayer)
      return std::move(w);
  }
  return std::nullopt;
}

}  // namespace x11
