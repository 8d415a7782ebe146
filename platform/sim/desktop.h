#pragma once
// The simulated desktop: running applications, their windows front to back, activation, hot
// keys, keyboard layouts, the defaults database, alerts and the rest, all in memory. A test
// creates one; it becomes the desktop every platform operation talks to until it is destroyed.
//
// It simulates rather than stubs: actions have the platform's consequences. Activating another
// application queues the activation report, pressing a registered combination queues one hot-key
// event, raising a window reorders the window list. Queued events are delivered one at a time by
// NSApplication::run() or pump(), as the event loop would.

#include <sys/types.h>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/alert.h"
#include "platform/carbon_events.h"
#include "platform/geometry.h"
#include "platform/running_application.h"
#include "platform/service_management.h"
#include "platform/value.h"
#include "platform/window_list.h"

class NSMenu;
class NSStatusItem;
class NSView;
class NSWindow;

namespace sim {

// The keyboard layouts the desktop can switch between.
enum class Layout { UsEnglish, German, French };

// One alert as it was shown, with the answer it got.
struct ShownAlert {
  std::string messageText;
  std::string informativeText;
  std::vector<std::string> buttonTitles;  // as added; none means the single closing button
  NSModalResponse response = NSAlertFirstButtonReturn;
};

// One call of RegisterEventHotKey and what the desktop answered.
struct HotKeyAttempt {
  uint32_t keyCode;
  uint32_t modifiers;
  EventHotKeyID hotKeyID;
  uint32_t options;
  OSStatus status;
};

// A hot key registered now.
struct HotKey {
  uint32_t keyCode;
  uint32_t modifiers;
  EventHotKeyID hotKeyID;
  EventTargetRef target;
};

// One request the program made of the login-item service.
enum class LoginItemRequest { Register, Unregister };

// What became of one update component.
struct UpdaterRecord {
  bool startedUpdater = false;
  bool hasUpdaterDelegate = false;
  bool hasUserDriverDelegate = false;
  int userInitiatedChecks = 0;
};

class Desktop {
 public:
  // The process identifier of the program under test, which the desktop runs as an application.
  static constexpr pid_t kOwnPid = 9000;
  static constexpr const char* kOwnName = "Pendulumware";

  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The installed desktop; without one, platform calls reach an empty desktop of their own.
  static Desktop& current();

  // --- The event loop -------------------------------------------------------------------------
  // Queues an event; it runs when the loop gets to it.
  void post(std::function<void()> event);
  // Delivers queued events one at a time, each to completion, until none is left or the program
  // terminated. Events queued meanwhile are delivered too.
  void pump();
  bool hasQueuedEvents() const { return !queue_.empty(); }
  // Whether terminate: was called.
  bool terminated() const { return terminated_; }
  // Whether applicationDidFinishLaunching: has been delivered.
  bool launched() const { return launched_; }

  // --- Applications and windows ---------------------------------------------------------------
  // Starts an application; `name` absent for one without a localized name. It is not activated.
  void launchApplication(pid_t pid, std::optional<std::string> name);
  // Ends an application: its windows go, and when it was frontmost the application owning the
  // front window left becomes active.
  void quitApplication(pid_t pid);
  bool isRunning(pid_t pid) const;
  std::shared_ptr<NSRunningApplication> runningApplication(pid_t pid) const;

  // Opens a window in front of all others at `layer`; returns its number. `number` picks one.
  CGWindowID openWindow(pid_t owner, int64_t layer = 0, std::optional<CGWindowID> number = {});
  void closeWindow(CGWindowID number);
  // A window that is minimised or hidden stays its application's but leaves the screen.
  void setWindowOnScreen(CGWindowID number, bool onScreen);
  // Every window, front to back (higher layers first), on screen or not.
  std::vector<CGWindowID> windowOrder() const;
  // An application's ordinary windows, front to back: what its "AXWindows" lists.
  std::vector<CGWindowID> windowsOf(pid_t pid) const;

  // The user brings an application to the front (a click in it, the app switcher). Its front
  // window comes to the front; when the frontmost application changes, the activation report is
  // queued. Returns false when no such application runs.
  bool activate(pid_t pid);
  // The frontmost application, 0 when none.
  pid_t frontmostApplication() const { return frontmost_; }
  // Queues a report without a real activation: a malformed or foreign notification.
  void postActivationReport(std::optional<Value> userInfo);

  // --- Keyboard -------------------------------------------------------------------------------
  // The user presses a key with the modifiers (hot-key mask bits: cmdKey, shiftKey, ...). Queued:
  // a registered combination sends one hot-key event; any other press goes to the frontmost
  // application (this program's key window, or the global monitors for another one).
  void pressKey(uint16_t keyCode, uint32_t modifiers);
  void selectLayout(Layout layout);
  // No keyboard input source at all, or one that has no layout data.
  void removeInputSource();
  void selectInputSourceWithoutLayoutData();
  void setKeyboardType(uint8_t type) { keyboardType_ = type; }
  // Caps lock stays on for every later press, as its light shows.
  void setCapsLock(bool on) { capsLock_ = on; }

  // --- This program's windows -------------------------------------------------------------------
  // This program's windows on screen, front to back, with their view trees.
  std::vector<std::shared_ptr<NSWindow>> programWindows() const;
  // The number this program's window has in the window list, while it is on screen.
  std::optional<CGWindowID> windowNumberOf(const NSWindow& window) const;
  // The user clicks at a point in the window's content coordinates. Queued: this program comes
  // to the front, the window becomes key, and the press goes to the view under the point. An
  // open menu only closes.
  void click(const std::shared_ptr<NSWindow>& window, NSPoint point);
  // A click in the middle of a view of one of this program's windows.
  void click(const NSView& view);
  // The user clicks the window's close button (queued); a window without one stays.
  void pressCloseButton(const std::shared_ptr<NSWindow>& window);

  // --- Status items and their menus -------------------------------------------------------------
  // The status items alive now, oldest first.
  std::vector<std::shared_ptr<NSStatusItem>> statusItems() const;
  // The user clicks a status item (queued): its menu opens, if it has one.
  void clickStatusItem(size_t index = 0);
  // The menu open now, or null.
  const std::shared_ptr<NSMenu>& openMenu() const { return openMenu_; }
  // The user chooses a row of the open menu (queued): the menu closes, then an enabled row sends
  // its action. Without an open menu, or on a disabled row or separator, nothing happens.
  void chooseMenuRow(size_t row);
  void chooseMenuRow(std::string title);

  // --- Hot keys -------------------------------------------------------------------------------
  const std::vector<HotKey>& registeredHotKeys() const;
  const std::vector<HotKeyAttempt>& hotKeyAttempts() const { return hotKeyAttempts_; }
  // Another program holds the combination: registering it is refused.
  void holdCombinationElsewhere(uint32_t keyCode, uint32_t modifiers);
  // How many hot-key events were sent, and how many of them a handler took.
  int hotKeyEventsSent() const { return hotKeyEventsSent_; }

  // --- Accessibility --------------------------------------------------------------------------
  void setTrusted(bool trusted) { trusted_ = trusted; }
  bool trusted() const { return trusted_; }
  // The options of each trust query, in order.
  const std::vector<Value>& trustQueries() const { return trustQueries_; }
  // Makes reading an application's "AXWindows" answer `error` with `value` instead.
  void scriptAccessibilityWindows(pid_t pid, AXError error, std::optional<Value> value);
  // Windows raised through "AXRaise", in order.
  const std::vector<CGWindowID>& raisedWindows() const { return raised_; }

  // --- Window list service ----------------------------------------------------------------------
  // Every query answers `answer` (nothing: the service cannot answer) until cleared.
  void scriptWindowList(std::optional<Value> answer);
  void clearScriptedWindowList();
  const std::vector<CGWindowListOption>& windowListQueries() const { return windowListQueries_; }

  // --- Alerts ---------------------------------------------------------------------------------
  // The next alert is answered with the button of this title (the default one when the alert
  // has none of that title). Without a scripted answer the default button is pressed.
  void answerNextAlert(std::string buttonTitle);
  const std::vector<ShownAlert>& shownAlerts() const { return alerts_; }
  // Called while each alert is on screen, with the answer it is about to get.
  void onAlertShown(std::function<void(const ShownAlert&)> observer);

  // --- Workspace ------------------------------------------------------------------------------
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void refuseOpeningURLs(bool refuse) { refuseURLs_ = refuse; }

  // --- Defaults database ----------------------------------------------------------------------
  void setStoredValue(const std::string& key, Value value);
  void removeStoredValue(const std::string& key);
  std::optional<Value> storedValue(const std::string& key) const;

  // --- Update component -----------------------------------------------------------------------
  const std::vector<std::shared_ptr<UpdaterRecord>>& updaters() const { return updaters_; }

  // --- User interface services ----------------------------------------------------------------
  void setStatusBarProvidesButtons(bool provides) { statusBarButtons_ = provides; }
  void refuseGlobalMonitoring(bool refuse) { refuseGlobalMonitoring_ = refuse; }
  void refuseLocalMonitors(bool refuse) { refuseLocalMonitors_ = refuse; }
  bool globalMonitoringActive() const { return globalMonitoring_; }
  void removeSymbolImage(const std::string& name) { missingSymbols_.insert(name); }
  SMAppServiceStatus loginItemStatus() const { return loginItemStatus_; }
  void setLoginItemStatus(SMAppServiceStatus status) { loginItemStatus_ = status; }
  // The next login-item change fails with this error.
  void failNextLoginItemChange(std::shared_ptr<NSError> error);
  // A registration that succeeds leaves the item waiting for the user's approval.
  void requireLoginItemApproval(bool require) { loginItemNeedsApproval_ = require; }
  // Every register and unregister request, in order, failed ones included.
  const std::vector<LoginItemRequest>& loginItemRequests() const { return loginItemRequests_; }

  // The inner state, for the platform operations of this desktop (desktop_state.h).
  struct Application;
  struct Window;
  struct KeyboardState;

 private:
  struct Idle {};
  explicit Desktop(Idle);

  // For the platform operations of this desktop (platform/sim/*.cpp).
  friend class DesktopAccess;

  Window* findWindow(CGWindowID number);
  const Window* frontWindowOf(pid_t pid) const;
  void bringToFront(CGWindowID number);
  void queueActivationReport(pid_t pid);
  void deliverKeyPress(uint16_t keyCode, uint32_t modifiers);
  void deliverClick(const std::shared_ptr<NSWindow>& window, NSPoint point);
  void deliverMenuKey(uint16_t keyCode, uint32_t modifiers);
  void chooseOpenMenuRow(size_t row);

  Desktop* previous_ = nullptr;
  bool installed_ = false;

  std::deque<std::function<void()>> queue_;
  bool terminated_ = false;
  bool launched_ = false;

  std::map<pid_t, std::unique_ptr<Application>> applications_;
  std::vector<std::unique_ptr<Window>> windows_;  // front to back within each layer
  CGWindowID nextWindowNumber_ = 100;
  pid_t frontmost_ = 0;

  std::unique_ptr<KeyboardState> keyboard_;
  uint8_t keyboardType_ = 40;
  bool capsLock_ = false;

  std::shared_ptr<NSMenu> openMenu_;

  std::vector<std::unique_ptr<OpaqueEventHotKeyRef>> hotKeys_;
  mutable std::vector<HotKey> hotKeyView_;
  std::vector<HotKeyAttempt> hotKeyAttempts_;
  std::set<std::pair<uint32_t, uint32_t>> heldElsewhere_;
  int hotKeyEventsSent_ = 0;

  bool trusted_ = true;
  std::vector<Value> trustQueries_;
  std::map<pid_t, std::pair<AXError, std::optional<Value>>> scriptedAXWindows_;
  std::vector<CGWindowID> raised_;

  std::optional<std::optional<Value>> scriptedWindowList_;
  std::vector<CGWindowListOption> windowListQueries_;

  std::deque<std::string> alertAnswers_;
  std::vector<ShownAlert> alerts_;
  std::function<void(const ShownAlert&)> alertObserver_;

  std::vector<std::string> openedURLs_;
  bool refuseURLs_ = false;

  std::map<std::string, Value, std::less<>> defaults_;

  std::vector<std::shared_ptr<UpdaterRecord>> updaters_;

  bool statusBarButtons_ = true;
  bool refuseGlobalMonitoring_ = false;
  bool refuseLocalMonitors_ = false;
  bool globalMonitoring_ = false;
  std::set<std::string> missingSymbols_;
  SMAppServiceStatus loginItemStatus_ = SMAppServiceStatusNotRegistered;
  std::shared_ptr<NSError> loginItemFailure_;
  bool loginItemNeedsApproval_ = false;
  std::vector<LoginItemRequest> loginItemRequests_;
};

}  // namespace sim
