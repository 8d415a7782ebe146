/*
 * Keeps two views of the listed windows in step: frontToBack_ for the order and entries_ for the
 * facts. A new list rebuilds both, and the windows it returns are then read through readStarted()
 * and readArrived(), matched by serial.
 */
#include "platform/x11/window_entries.h"

#include <algorithm>

namespace x11 {

std::vector<xcb_window_t> WindowEntries::listChanged(const std::vector<uint32_t>& bottomToTop) {
  std::vector<xcb_window_t> frontToBack;
  frontToBack.reserve(bottomToTop.size());
  std::unordered_map<xcb_window_t, Entry> kept;
  kept.reserve(bottomToTop.size());
  std::vector<xcb_window_t> fresh;
  // Each window once, where it stands frontmost; no entry for no window.
  for (auto it = bottomToTop.rbegin(); it != bottomToTop.rend(); ++it) {
    const xcb_window_t window = *it;
    // Walking from the top, the first sight of a window wins: 7, 9, 7 becomes 7, 9.
    if (window == XCB_WINDOW_NONE || kept.count(window))
      continue;
    frontToBack.push_back(window);
    auto known = entries_.find(window);
    if (known != entries_.end()) {
      // Moving the whole entry keeps its facts and its serial, so a read already under way still
      // counts.
      kept.emplace(window, std::move(known->second));
    } else {
      kept.emplace(window, Entry{});
      fresh.push_back(window);
    }
  }
  frontToBack_ = std::move(frontToBack);
  entries_ = std::move(kept);
  return fresh;
}

void WindowEntries::listGone() {
  frontToBack_.clear();
  entries_.clear();
}

std::optional<ReadSerial> WindowEntries::readStarted(xcb_window_t window) {
  auto it = entries_.find(window);
  if (it == entries_.end())
    return std::nullopt;
  // Serials are shared by all windows and start at 1, so a new entry's 0 matches no read, and a
  // reply from before a window was relisted cannot match a later one.
  it->second.latestRead = ++lastSerial_;
  return it->second.latestRead;
}

void WindowEntries::readArrived(xcb_window_t window, ReadSerial serial,
                                std::optional<WindowFacts> facts) {
  auto it = entries_.find(window);
  if (it == entries_.end() || it->second.latestRead != serial)
    return;
  it->second.facts = std::move(facts);
}

void WindowEntries::mapChanged(xcb_window_t window, bool mapped) {
  auto it = entries_.find(window);
  if (it != entries_.end() && it->second.facts)
    it->second.facts->viewable = mapped;
}

void WindowEntries::destroyed(xcb_window_t window) {
  if (entries_.erase(window) == 0)
    return;
  std::erase(frontToBack_, window);
}

// The pointer leads into the entry, so do not keep it across a call that changes the entries.
const WindowFacts* WindowEntries::factsOf(xcb_window_t window) const {
  auto it = entries_.find(window);
  if (it == entries_.end() || !it->second.facts)
    return nullptr;
  return &*it->second.facts;
}

}  // namespace x11
