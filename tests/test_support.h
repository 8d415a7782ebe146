#pragma once
// What the behaviour tests share: reach into the single-instance classes the way only tests may,
// and a few ways of writing values briefly.

#include <memory>
#include <optional>
#include <ostream>

#include "shortcut/hotkey_manager.h"
#include "tracking/window_tracker.h"

// Trackers of a test's own, and their otherwise private state and steps.
struct WindowTrackerProbe {
  static std::shared_ptr<WindowTracker> make() {
    return std::shared_ptr<WindowTracker>(new WindowTracker());
  }
  static const std::optional<WindowInfo>& current(const WindowTracker& t) {
    return t.currentWindow;
  }
  static const std::optional<WindowInfo>& previous(const WindowTracker& t) {
    return t.previousWindow;
  }
  static void rotate(WindowTracker& t, const WindowInfo& w) { t.rotate(w); }
  static platform::WindowNumber frontmostWindowID(const WindowTracker& t, platform::ProcessId pid) {
    return t.frontmostWindowID(pid);
  }
};

// Hot-key managers of a test's own.
struct HotkeyManagerProbe {
  static std::unique_ptr<HotkeyManager> make() {
    return std::unique_ptr<HotkeyManager>(new HotkeyManager());
  }
  static bool holdsHotKey(const HotkeyManager& m) { return m.registration != 0; }
};

inline bool operator==(const WindowInfo& a, const WindowInfo& b) {
  return a.pid == b.pid && a.windowID == b.windowID && a.appName == b.appName;
}

inline std::ostream& operator<<(std::ostream& os, const WindowInfo& w) {
  return os << "(" << w.pid << ", " << w.windowID << ", " << w.appName << ")";
}
