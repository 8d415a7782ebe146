#pragma once
// The simulated desktop's inner state, for the platform operations in platform/sim/*.cpp.

#include <memory>
#include <optional>
#include <string>

#include "platform/event.h"
#include "platform/sim/desktop.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/window.h"

// A hot key registered on the simulated desktop; its address is the reference handed out.
struct OpaqueEventHotKeyRef {
  sim::HotKey key;
};

namespace sim {

struct Desktop::Application {
  std::shared_ptr<NSRunningApplication> object;
};

struct Desktop::Window {
  CGWindowID number;
  pid_t owner;
  int64_t layer;
  bool onScreen = true;
  // This program's window that the entry stands for; null for other applications' windows.
  const NSWindow* model = nullptr;
};

struct Desktop::KeyboardState {
  // Null: no input source at all.
  std::shared_ptr<TISInputSource> source;
};

// The event modifier flags of a press with these hot-key mask bits (cmdKey, shiftKey, ...).
NSEventModifierFlags eventFlags(uint32_t modifiers);
// The text the key types on the current layout with Shift as held, as UTF-8.
std::string typedText(uint16_t keyCode, uint32_t modifiers);

// Reaches the desktop's private state; only the platform operations of the simulated desktop use
// it.
class DesktopAccess {
 public:
  static auto& applications(Desktop& d) { return d.applications_; }
  static auto& windows(Desktop& d) { return d.windows_; }
  static Desktop::Window* findWindow(Desktop& d, CGWindowID n) { return d.findWindow(n); }
  static void bringToFront(Desktop& d, CGWindowID n) { d.bringToFront(n); }
  static bool& terminated(Desktop& d) { return d.terminated_; }
  static bool& launched(Desktop& d) { return d.launched_; }
  static Desktop::KeyboardState& keyboard(Desktop& d) { return *d.keyboard_; }
  static uint8_t keyboardType(Desktop& d) { return d.keyboardType_; }
  static auto& hotKeys(Desktop& d) { return d.hotKeys_; }
  static auto& hotKeyAttempts(Desktop& d) { return d.hotKeyAttempts_; }
  static auto& heldElsewhere(Desktop& d) { return d.heldElsewhere_; }
  static std::vector<Value>& trustQueries(Desktop& d) { return d.trustQueries_; }
  static auto& scriptedAXWindows(Desktop& d) { return d.scriptedAXWindows_; }
  static auto& raised(Desktop& d) { return d.raised_; }
  static auto& scriptedWindowList(Desktop& d) { return d.scriptedWindowList_; }
  static auto& windowListQueries(Desktop& d) { return d.windowListQueries_; }
  static auto& alertAnswers(Desktop& d) { return d.alertAnswers_; }
  static auto& alerts(Desktop& d) { return d.alerts_; }
  static auto& alertObserver(Desktop& d) { return d.alertObserver_; }
  static auto& openedURLs(Desktop& d) { return d.openedURLs_; }
  static bool refuseURLs(Desktop& d) { return d.refuseURLs_; }
  static auto& defaults(Desktop& d) { return d.defaults_; }
  static auto& updaters(Desktop& d) { return d.updaters_; }
  static bool statusBarButtons(Desktop& d) { return d.statusBarButtons_; }
  static bool refuseGlobalMonitoring(Desktop& d) { return d.refuseGlobalMonitoring_; }
  static bool refuseLocalMonitors(Desktop& d) { return d.refuseLocalMonitors_; }
  static bool& globalMonitoring(Desktop& d) { return d.globalMonitoring_; }
  static auto& missingSymbols(Desktop& d) { return d.missingSymbols_; }
  static auto& loginItemStatus(Desktop& d) { return d.loginItemStatus_; }
  static auto& loginItemFailure(Desktop& d) { return d.loginItemFailure_; }
  static bool loginItemNeedsApproval(Desktop& d) { return d.loginItemNeedsApproval_; }
  static auto& loginItemRequests(Desktop& d) { return d.loginItemRequests_; }
};

}  // namespace sim
