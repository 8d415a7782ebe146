// Applications, their windows, activation and raising on the simulated desktop.
#include <algorithm>

#include "platform/sim/desktop.h"

namespace sim {

// Keeps the simulated applications and one vector of windows, stored front to back within each
// layer; sorting by layer happens only when windowOrder() is asked for the overall order. Opening,
// activating and raising all work by moving entries in that vector, so a window's position is its
// stacking state. Activation also updates the frontmost process and queues a report, which
// observers receive when the event loop reaches it. Scripted answers, where set, replace what the
// two window queries would compute from this state.
void Desktop::launchApplication(platform::ProcessId pid, std::optional<std::string> name) {
  applications_[pid] = Application{std::move(name)};
}

void Desktop::quitApplication(platform::ProcessId pid) {
  if (!applications_.erase(pid))
    return;
  std::erase_if(windows_, [pid](const Window& w) { return w.owner == pid; });
  scriptedProcessWindows_.erase(pid);
  if (frontmost_ != pid)
    return;
  frontmost_ = 0;
  activeWindow_ = platform::kNoWindow;
  for (platform::WindowNumber number : windowOrder()) {
    const Window& w = *findWindow(number);
    if (w.onScreen && w.layer == 0 && isRunning(w.owner)) {
      activate(w.owner);
      return;
    }
  }
}

platform::WindowNumber Desktop::openWindow(platform::ProcessId owner, int64_t layer,
                                           std::optional<platform::WindowNumber> number) {
  platform::WindowNumber n = number.value_or(platform::kNoWindow);
  // A requested number already in use is replaced by a generated one. The counter also skips
  // numbers taken by request: with 100 taken and the counter at 100, the window gets 101.
  while (n == platform::kNoWindow || findWindow(n))
    n = nextWindowNumber_++;
  windows_.insert(windows_.begin(), Window{n, owner, layer, true});
  return n;
}

void Desktop::closeWindow(platform::WindowNumber number) {
  std::erase_if(windows_, [number](const Window& w) { return w.number == number; });
  // The keyboard goes to the application's next window, as a window manager gives it.
  if (number == activeWindow_ && isRunning(frontmost_)) {
    const Window* next = frontWindowOf(frontmost_);
    makeActive(frontmost_, next ? next->number : platform::kNoWindow);
  }
}

void Desktop::setWindowOnScreen(platform::WindowNumber number, bool onScreen) {
  if (Window* w = findWindow(number))
    w->onScreen = onScreen;
}

std::vector<platform::WindowNumber> Desktop::windowOrder() const {
  std::vector<const Window*> sorted;
  for (const Window& w : windows_)
    sorted.push_back(&w);
  // Stability keeps the stored order within a layer: A at layer 0, B at 25 and C at 0 come out as
  // B, A, C.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Window* a, const Window* b) { return a->layer > b->layer; });
  std::vector<platform::WindowNumber> numbers;
  for (const Window* w : sorted)
    numbers.push_back(w->number);
  return numbers;
}

std::vector<platform::WindowNumber> Desktop::windowsOf(platform::ProcessId pid) const {
  std::vector<platform::WindowNumber> numbers;
  for (const Window& w : windows_) {
    if (w.owner == pid && w.layer == 0)
      numbers.push_back(w.number);
  }
  return numbers;
}

Desktop::Window* Desktop::findWindow(platform::WindowNumber number) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [number](const Window& w) { return w.number == number; });
  return it == windows_.end() ? nullptr : &*it;
}

const Desktop::Window* Desktop::frontWindowOf(platform::ProcessId pid) const {
  for (const Window& w : windows_) {
    if (w.owner == pid && w.layer == 0 && w.onScreen)
      return &w;
  }
  return nullptr;
}

void Desktop::bringToFront(platform::WindowNumber number) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [number](const Window& w) { return w.number == number; });
  // Rotating one element shifts those ahead of it back by one: A, B, C, D becomes C, A, B, D for
  // C.
  if (it != windows_.end())
    std::rotate(windows_.begin(), it, it + 1);
}

bool Desktop::activate(platform::ProcessId pid) {
  if (!isRunning(pid))
    return false;
  // Read before the window moves: bringing it forward reorders the list.
  const Window* front = frontWindowOf(pid);
  const platform::WindowNumber window = front ? front->number : platform::kNoWindow;
  if (front)
    bringToFront(window);
  makeActive(pid, window);
  return true;
}

bool Desktop::clickWindow(platform::WindowNumber number) {
  Window* target = findWindow(number);
  if (!target || !isRunning(target->owner))
    return false;
  target->onScreen = true;
  const platform::ProcessId owner = target->owner;
  bringToFront(number);
  makeActive(owner, number);
  return true;
}

bool Desktop::activateWindow(platform::WindowNumber window) {
  activatedWindows_.push_back(window);
  return trusted_ && clickWindow(window);
}

void Desktop::makeActive(platform::ProcessId pid, platform::WindowNumber window) {
  if (frontmost_ == pid && activeWindow_ == window)
    return;
  frontmost_ = pid;
  activeWindow_ = window;
  queueActivationReport({pid, applications_[pid].name, window});
}

void Desktop::observeActivations(std::function<void(const platform::Activation&)> activated) {
  activationObservers_.push_back(std::move(activated));
}

void Desktop::postActivationReport(platform::Activation activation) {
  queueActivationReport(std::move(activation));
}

void Desktop::queueActivationReport(platform::Activation activation) {
  post([this, activation = std::move(activation)] {
    // An observer may subscribe another while it runs.
    const auto observers = activationObservers_;
    for (const auto& observer : observers)
      observer(activation);
  });
}

std::vector<platform::ListedWindow> Desktop::windowList() {
  // Counted before the scripted answer returns, so scripted queries count as well.
  ++windowListQueries_;
  if (scriptedWindowList_)
    return *scriptedWindowList_;
  std::vector<platform::ListedWindow> list;
  for (platform::WindowNumber number : windowOrder()) {
    const Window& w = *findWindow(number);
    // Windows below the ordinary layer are the desktop's own: its background and icons.
    if (w.layer >= 0)
      list.push_back({w.owner, w.number, w.layer, w.onScreen});
  }
  return list;
}

void Desktop::scriptWindowList(std::vector<platform::ListedWindow> windows) {
  scriptedWindowList_ = std::move(windows);
}

std::vector<platform::WindowNumber> Desktop::processWindows(platform::ProcessId pid) {
  // A scripted answer wins even without the permission or a running process.
  if (auto scripted = scriptedProcessWindows_.find(pid); scripted != scriptedProcessWindows_.end())
    return scripted->second;
  if (!trusted_ || !isRunning(pid))
    return {};
  return windowsOf(pid);
}

void Desktop::scriptProcessWindows(platform::ProcessId pid,
                                   std::vector<platform::WindowNumber> windows) {
  scriptedProcessWindows_[pid] = std::move(windows);
}

bool Desktop::raiseWindow(platform::WindowNumber window) {
  Window* target = findWindow(window);
  if (!trusted_ || !target)
    return false;
  target->onScreen = true;
  // In front of its application's other windows; other applications' windows stay where they
  // are.
  const platform::ProcessId owner = target->owner;
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [window](const Window& w) { return w.number == window; });
  auto firstOfApp = std::find_if(windows_.begin(), windows_.end(), [owner](const Window& w) {
    return w.owner == owner && w.layer == 0;
  });
  // The window takes the slot of its application's first ordinary window: B1, A1, C1, A2 becomes
  // B1, A2, A1, C1 for A2. Nothing moves when it is already first or the application has no
  // ordinary window. The frontmost application stays the same.
  if (firstOfApp < it)
    std::rotate(firstOfApp, it, it + 1);
  raised_.push_back(window);
  return true;
}

}  // namespace sim
