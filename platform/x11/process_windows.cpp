#include "platform/x11/process_windows.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>

#include "platform/x11/atoms.h"
#include "platform/x11/window_layers.h"

namespace x11 {

namespace {

constexpr unsigned kOwnerKinds = kPidProperty | kServerPid;
constexpr unsigned kDetailKinds = kMapState | kClassName | kLayerFacts;

// The process's windows among `windows`, desktop elements left out, in the order given. One
// request a window tells whose it is; only the process's own windows are read further.
std::vector<WindowFacts> ownWindowsAmong(const std::vector<xcb_window_t>& windows, pid_t pid) {
  std::vector<WindowFacts> owned = readWindowFacts(windows, kOwnerKinds);
  std::erase_if(owned, [pid](const WindowFacts& w) { return w.pid != pid; });
  std::vector<WindowFacts> result = completeWindowFacts(std::move(owned), kDetailKinds);
  const Atoms& a = atoms();
  std::erase_if(result, [&a](const WindowFacts& w) { return isDesktopElement(w, a); });
  return result;
}

// The first of windowsOfProcess() that `wanted` accepts. The process's windows are looked for
// front to back in slices that grow, so a process near the front costs a few requests however
// many windows are open; a hidden window is the answer only once no window on screen is.
std::optional<WindowFacts> firstWindowOfProcess(
    pid_t pid, const std::function<bool(const WindowFacts&)>& wanted) {
  std::optional<std::vector<xcb_window_t>> managed = managedWindowsFrontToBack();
  if (!managed)
    return std::nullopt;
  std::optional<WindowFacts> firstHidden;
  size_t sliceLength = 8;
  for (size_t begin = 0; begin < managed->size(); begin += sliceLength, sliceLength *= 4) {
    const size_t end = std::min(managed->size(), begin + sliceLength);
    const std::vector<xcb_window_t> slice(managed->begin() + begin, managed->begin() + end);
    for (WindowFacts& w : ownWindowsAmong(slice, pid)) {
      if (!wanted(w))
        continue;
      if (w.viewable)
        return std::move(w);
      if (!firstHidden)
        firstHidden = std::move(w);
    }
  }
  return firstHidden;
}

}  // namespace

bool processIsRunning(pid_t pid) {
  if (pid <= 0)
    return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::vector<WindowFacts> windowsOfProcess(pid_t pid) {
  std::optional<std::vector<xcb_window_t>> managed = managedWindowsFrontToBack();
  if (!managed)
    return {};
  std::vector<WindowFacts> result = ownWindowsAmong(*managed, pid);
  std::stable_partition(result.begin(), result.end(),
                        [](const WindowFacts& w) { return w.viewable; });
  return result;
}

std::optional<WindowFacts> frontmostWindowOfProcess(pid_t pid) {
  const Atoms& a = atoms();
  return firstWindowOfProcess(pid,
                              [&a](const WindowFacts& w) { return layerOf(w, a) != kDockLayer; });
}

std::optional<std::string> nameOfProcess(pid_t pid) {
  std::optional<WindowFacts> named =
      firstWindowOfProcess(pid, [](const WindowFacts& w) { return w.className.has_value(); });
  return named ? named->className : std::nullopt;
}

}  // namespace x11
