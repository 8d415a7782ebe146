#pragma once
// The simulated desktop: running applications, their windows front to back, activation, hot
// keys, keyboard layouts, the stored settings, alerts, the tray and the preferences window, all
// in memory. A test creates one; it is platform::desktop() until it is destroyed.
//
// It simulates rather than stubs: actions have a real desktop's consequences. Activating another
// application queues the activation report, pressing a registered combination queues one press,
// raising a window reorders the window list, the preferences window has an entry in the window
// list while it is on screen. Queued input is delivered one event at a time by run() or pump(),
// as the event loop would.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace sim {

// The keyboard layouts the desktop can switch between.
enum class Layout { UsEnglish, German, French };

// One alert as it was shown, with the answer it got.
struct ShownAlert {
  std::string headline;
  std::string body;
  std::vector<std::string> buttons;  // as given; none means the single closing button "OK"
  size_t response = platform::kFirstButton;
};

// One registration the program asked for and what the desktop answered.
struct HotKeyAttempt {
  platform::KeyCombination combination;
  platform::HotKeyRegistration result;
};

// One request the program made of the login item.
enum class LoginItemRequest { Register, Unregister };

// What became of one update component.
struct UpdaterRecord {
  bool startedUpdater = false;
  int userInitiatedChecks = 0;
};

// A request another process makes of the running copy through the control channel.
enum class ControlRequest { Toggle, ShowPreferences, Quit, CheckForUpdates };

// The program's icon in the tray.
struct TrayIcon {
  platform::TrayMenu menu;  // as the program handed it
  std::string shownIcon;    // the picture drawn; empty when the desktop has none of that name
};

// The preferences window as the desktop shows it.
struct PrefsWindow {
  // As the program handed it, with the latest recorder and checkbox it was told to show (a click
  // on the checkbox toggles it, as a checkbox does).
  platform::PrefsWindowModel model;
  // Its entry in the window list while it is on screen.
  std::optional<platform::WindowNumber> number;
  // Where it was put: centred on the screen.
  platform::Frame placed;
};

class Desktop final : public platform::Desktop {
 public:
  // The program under test, which the desktop runs as an application.
  static constexpr platform::ProcessId kOwnPid = 9000;
  static constexpr const char* kOwnName = "Pendulumware";
  // The screen's visible area, in points.
  static constexpr double kScreenWidth = 1440, kScreenHeight = 875;

  Desktop();
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The installed desktop; without one, an empty desktop of its own.
  static Desktop& current();

  // ---- The port (platform/desktop.h) ----------------------------------------------------------
  int run(std::function<void()> didFinishLaunching) override;
  void terminate() override;
  void runInBackground() override { accessory_ = true; }
  void activateProgram() override { activate(kOwnPid); }
  std::vector<platform::ListedWindow> windowList() override;
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid) override;
  bool raiseWindow(platform::WindowNumber window) override;
  bool activateApplication(platform::ProcessId pid) override { return activate(pid); }
  bool activateWindow(platform::WindowNumber window) override;
  void observeActivations(std::function<void(const platform::Activation&)> activated) override;
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks) override;
  void unregisterHotKey(uint64_t id) override;
  platform::HotKeyBinding hotKeyBinding(platform::KeyCombination combination) override;
  void prepareNextSwitch(const std::optional<platform::SwitchTarget>& next) override {
    preparedSwitch_ = next;
  }
  std::string keyCharacter(uint32_t keyCode) override;
  // A Mac keyboard names every key the program's table lacks by its character; tests can give
  // the desktop names of its own with nameKey().
  std::string keyName(uint32_t keyCode) override;
  platform::ModifierNames modifierNames() override { return modifierNames_; }
  platform::KeyCaptureScope startKeyCapture(
      std::function<void(const platform::KeyEvent&)> pressed) override;
  void stopKeyCapture() override;
  std::optional<int64_t> storedInteger(const std::string& key) override;
  platform::ChangeResult storeInteger(const std::string& key, int64_t value) override;
  bool startsAtLogin() override { return startsAtLogin_; }
  platform::ChangeResult setStartsAtLogin(bool startAtLogin) override;
  bool mayControlWindows() override { return trusted_; }
  platform::WindowAccessHelp windowAccessHelp() override { return permission_; }
  void showAlert(const platform::AlertContent& alert,
                 std::function<void(size_t)> answered) override;
  bool openURL(const std::string& url) override;
  std::unique_ptr<platform::TrayIcon> showTrayIcon(platform::TrayMenu menu) override;
  std::unique_ptr<platform::PrefsWindowView> openPrefsWindow(
      const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) override;
  std::unique_ptr<platform::UpdateComponent> createUpdateComponent(bool startingUpdater) override;
  void serveControlRequests(platform::ControlRequests requests) override;

  // ---- The event loop -------------------------------------------------------------------------
  // Queues an event; it runs when the loop gets to it.
  void post(std::function<void()> event);
  // Delivers queued events one at a time, each to completion, until none is left or the program
  // terminated. Events queued meanwhile are delivered too.
  void pump();
  bool hasQueuedEvents() const { return !queue_.empty(); }
  bool terminated() const { return terminated_; }
  // Whether run() has called its launch callback.
  bool launched() const { return launched_; }
  bool isAccessory() const { return accessory_; }

  // ---- Applications and windows ---------------------------------------------------------------
  // Starts an application; `name` absent for one without a display name. It is not activated.
  void launchApplication(platform::ProcessId pid, std::optional<std::string> name);
  // Ends an application: its windows go, and when it was frontmost the application owning the
  // front window left becomes active.
  void quitApplication(platform::ProcessId pid);
  bool isRunning(platform::ProcessId pid) const { return applications_.count(pid) != 0; }
  // Opens a window in front of all others at `layer`; returns its number. `number` picks one.
  // Layers below 0 are the desktop's own (its background and icons).
  platform::WindowNumber openWindow(platform::ProcessId owner, int64_t layer = 0,
                                    std::optional<platform::WindowNumber> number = {});
  void closeWindow(platform::WindowNumber number);
  // A window that is minimised or hidden stays its application's but leaves the screen.
  void setWindowOnScreen(platform::WindowNumber number, bool onScreen);
  // Every window, front to back (higher layers first), on screen or not.
  std::vector<platform::WindowNumber> windowOrder() const;
  // An application's ordinary windows, front to back: what processWindows() lists.
  std::vector<platform::WindowNumber> windowsOf(platform::ProcessId pid) const;
  // The user brings an application to the front (a click in it, the app switcher). Its front
  // window comes to the front and becomes the active window; when the active window changes (or,
  // for an application without one, the frontmost application), the activation report is
  // queued. False when no such application runs.
  bool activate(platform::ProcessId pid);
  // The user clicks a window: it comes to the front, on screen, and becomes the active window.
  // False when there is no such window.
  bool clickWindow(platform::WindowNumber number);
  // The frontmost application, 0 when none.
  platform::ProcessId frontmostApplication() const { return frontmost_; }
  // The active window, kNoWindow when none.
  platform::WindowNumber activeWindow() const { return activeWindow_; }
  // Queues a report as if the window had become active, whatever is active now.
  void postActivationReport(platform::Activation activation);

  // Every windowList() answers `windows` until cleared; an empty list is what a desktop that
  // cannot answer gives.
  void scriptWindowList(std::vector<platform::ListedWindow> windows);
  void clearScriptedWindowList() { scriptedWindowList_.reset(); }
  int windowListQueries() const { return windowListQueries_; }
  // processWindows() for this application answers `windows` instead.
  void scriptProcessWindows(platform::ProcessId pid, std::vector<platform::WindowNumber> windows);
  // Windows raised through raiseWindow(), in order.
  const std::vector<platform::WindowNumber>& raisedWindows() const { return raised_; }
  // Windows activated through activateWindow(), in order, refused ones included.
  const std::vector<platform::WindowNumber>& activatedWindows() const { return activatedWindows_; }
  // Where the program last said the next switch goes (prepareNextSwitch); the simulated desktop
  // carries out no press by itself.
  const std::optional<platform::SwitchTarget>& preparedSwitch() const { return preparedSwitch_; }

  // ---- Keyboard -------------------------------------------------------------------------------
  // The user presses a key with the modifiers. Queued: a registered combination makes one press;
  // an open menu takes any other; then the key capture, when it may see presses of the frontmost
  // application; else the program's front window.
  void pressKey(uint16_t keyCode, platform::Modifiers modifiers);
  void selectLayout(Layout layout) { layout_ = layout; }
  // No keyboard layout at all: no key shows a character.
  void removeKeyboardLayout() { layout_.reset(); }
  // The key capture sees no presses of the program's own windows, or of other applications.
  void refuseCapturingOwnWindows(bool refuse) { refuseCaptureOwn_ = refuse; }
  void refuseCapturingOtherApplications(bool refuse) { refuseCaptureOther_ = refuse; }
  bool keyCaptureActive() const { return static_cast<bool>(capture_); }
  // The keyboards name the modifiers so, as a PC desktop's do; "Ctrl", "Opt", "Cmd", "Shift" and
  // "Cmd, Ctrl, or Opt" until then.
  void setModifierNames(platform::ModifierNames names) { modifierNames_ = std::move(names); }
  void nameKey(uint32_t keyCode, std::string name) { keyNames_[keyCode] = std::move(name); }

  // ---- Hot keys -------------------------------------------------------------------------------
  std::vector<platform::KeyCombination> registeredHotKeys() const;
  const std::vector<HotKeyAttempt>& hotKeyAttempts() const { return hotKeyAttempts_; }
  // Another program holds the combination: registering it waits until it is released.
  void holdCombinationElsewhere(uint32_t keyCode, platform::Modifiers modifiers);
  // The other program lets it go (queued): a registration waiting for it takes it.
  void releaseCombinationElsewhere(uint32_t keyCode, platform::Modifiers modifiers);
  // The desktop's key service goes away (false) or comes back (true), queued: held hot keys are
  // lost and wait, and come back with it; registrations meanwhile wait.
  void setKeyServiceAvailable(bool available);
  // How many presses reached a registered hot key's callback.
  int hotKeyEventsSent() const { return hotKeyEventsSent_; }
  // From now on the desktop's configuration binds its hot keys, as a compositor's does: every
  // registration is refused, and hotKeyBinding() answers with the line `line` writes for the
  // combination. An empty function gives the program its hot keys back.
  void bindHotKeysInConfiguration(std::function<std::string(platform::KeyCombination)> line) {
    configurationLine_ = std::move(line);
  }
  // From now on nothing on the desktop binds a key to a command, as on a compositor with no
  // such configuration; `note` says what is true there instead. An empty note lifts it.
  void bindNoKeys(std::string note) { noKeysNote_ = std::move(note); }

  // ---- Access to windows, alerts and URLs -----------------------------------------------------
  void setTrusted(bool trusted) { trusted_ = trusted; }
  void setPermissionExplanation(platform::WindowAccessHelp why) { permission_ = std::move(why); }
  // The next alert is answered with the button of this title (the default one when the alert
  // has none of that title). Without a scripted answer the default button is pressed. The
  // answer is queued when the alert is shown: the alert is on screen until the loop gets to it.
  void answerNextAlert(std::string buttonTitle);
  const std::vector<ShownAlert>& shownAlerts() const { return alerts_; }
  // How many alerts are on screen, waiting for their answer.
  int alertsOnScreen() const { return alertsOnScreen_; }
  // Called as each alert is shown, with the answer it is about to get.
  void onAlertShown(std::function<void(const ShownAlert&)> observer);
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  void refuseOpeningURLs(bool refuse) { refuseURLs_ = refuse; }

  // ---- Stored settings ------------------------------------------------------------------------
  void setStoredInteger(const std::string& key, int64_t value) { stored_[key] = value; }
  void removeStoredValue(const std::string& key) { stored_.erase(key); }
  // Every storeInteger() under `key` fails with `reason` from now on; an empty reason lifts it.
  void refuseStoring(const std::string& key, std::string reason);

  // ---- Starting at login ----------------------------------------------------------------------
  void scriptStartsAtLogin(bool starts) { startsAtLogin_ = starts; }
  // The next change fails with this error (empty: a failure that says nothing).
  void failNextLoginItemChange(std::string error);
  // Every register and unregister request, in order, failed ones included.
  const std::vector<LoginItemRequest>& loginItemRequests() const { return loginItemRequests_; }

  // ---- Update components ----------------------------------------------------------------------
  const std::vector<std::shared_ptr<UpdaterRecord>>& updaters() const { return updaters_; }

  // ---- Requests from other processes ---------------------------------------------------------
  // Another process asks the running copy through the control channel (queued): the program's
  // callback for it runs when the loop gets to it. False, with nothing queued, while the program
  // serves no requests, as a caller then finds no copy running.
  bool sendControlRequest(ControlRequest request);
  // How often the program asked to serve them.
  int controlChannelServings() const { return controlChannelServings_; }
  // The tray icons there were when the program first asked; none when it asked before showing
  // anything.
  size_t trayIconsWhenServed() const { return trayIconsWhenServed_; }

  // ---- The tray -------------------------------------------------------------------------------
  // The icons in the tray now, oldest first.
  std::vector<const TrayIcon*> trayIcons() const;
  // The desktop has no picture of this name.
  void removeIcon(const std::string& name) { missingIcons_.insert(name); }
  // The user clicks a tray icon (queued): its menu opens.
  void clickTrayIcon(size_t index = 0);
  bool menuOpen() const { return !openMenu_.expired(); }
  // The user chooses a row of the open menu (queued): the menu closes, then an enabled row runs
  // its action. Without an open menu, or on a disabled row or separator, nothing happens.
  void chooseMenuRow(size_t row);
  void chooseMenuRow(std::string title);

  // ---- The preferences window -----------------------------------------------------------------
  // The preferences window on screen, or null.
  const PrefsWindow* prefsWindow() const;
  // How many preferences windows the program holds, on screen or not.
  size_t prefsWindowViews() const;
  // The user clicks in the window (queued): the program comes to the front, the window first;
  // an open menu only closes.
  void clickRecorder();
  void clickLoginCheckbox();
  void clickSwitchWindowsCheckbox();
  void clickDone();
  // The user clicks the window's close button (queued).
  void pressCloseButton();
  // Something outside the program destroys the window (queued), as a window manager may.
  void destroyPrefsWindowFromOutside();

 private:
  struct Idle {};
  explicit Desktop(Idle);

  struct Application {
    std::optional<std::string> name;
  };
  struct Window {
    platform::WindowNumber number;
    platform::ProcessId owner;
    int64_t layer;
    bool onScreen = true;
  };
  struct HotKey {
    platform::KeyCombination combination;
    platform::HotKeyCallbacks callbacks;
    platform::HotKeyRegistration state;
  };
  struct PrefsWindowSlot {
    PrefsWindow shown;
    // Where the user's actions go; null once windowWillClose() has been reported or the view is
    // gone.
    platform::PrefsWindowEvents* events = nullptr;
    bool viewAlive = true;
  };
  class ShownTrayIcon;
  class PrefsWindowView;
  class UpdateComponent;

  Window* findWindow(platform::WindowNumber number);
  const Window* frontWindowOf(platform::ProcessId pid) const;
  void bringToFront(platform::WindowNumber number);
  void makeActive(platform::ProcessId pid, platform::WindowNumber window);
  void queueActivationReport(platform::Activation activation);
  void deliverKeyPress(uint16_t keyCode, platform::Modifiers modifiers);
  bool deliverToCapture(const platform::KeyEvent& event);
  void deliverMenuKey(uint16_t keyCode, platform::Modifiers modifiers);
  platform::HotKeyRegistration answerFor(platform::KeyCombination combination) const;
  void reconsiderHotKeys();
  void chooseOpenMenuRow(size_t row);
  std::shared_ptr<PrefsWindowSlot> shownPrefsWindow() const;
  void clickPrefsWindow(std::function<void(PrefsWindowSlot&)> click);
  void showPrefsWindow(PrefsWindowSlot& slot);
  void hidePrefsWindow(PrefsWindowSlot& slot);
  static void reportWindowWillClose(PrefsWindowSlot& slot);

  // Objects the program holds reach the desktop through this, and find it gone after the test.
  std::shared_ptr<Desktop*> handle_;
  Desktop* previous_ = nullptr;
  bool installed_ = false;

  std::deque<std::function<void()>> queue_;
  bool terminated_ = false;
  bool launched_ = false;
  bool accessory_ = false;

  std::map<platform::ProcessId, Application> applications_;
  std::vector<Window> windows_;  // front to back within each layer
  platform::WindowNumber nextWindowNumber_ = 100;
  platform::ProcessId frontmost_ = 0;
  platform::WindowNumber activeWindow_ = platform::kNoWindow;
  std::vector<std::function<void(const platform::Activation&)>> activationObservers_;
  std::optional<platform::SwitchTarget> preparedSwitch_;
  std::optional<std::vector<platform::ListedWindow>> scriptedWindowList_;
  int windowListQueries_ = 0;
  std::map<platform::ProcessId, std::vector<platform::WindowNumber>> scriptedProcessWindows_;
  std::vector<platform::WindowNumber> raised_;
  std::vector<platform::WindowNumber> activatedWindows_;

  std::optional<Layout> layout_ = Layout::UsEnglish;
  std::function<void(const platform::KeyEvent&)> capture_;
  platform::KeyCaptureScope captureScope_;
  bool refuseCaptureOwn_ = false;
  bool refuseCaptureOther_ = false;
  std::map<uint32_t, std::string> keyNames_;
  platform::ModifierNames modifierNames_{"Ctrl", "Opt", "Cmd", "Shift", "Cmd, Ctrl, or Opt"};

  std::map<uint64_t, HotKey> hotKeys_;
  uint64_t nextHotKeyId_ = 1;
  std::vector<HotKeyAttempt> hotKeyAttempts_;
  std::set<std::pair<uint32_t, platform::Modifiers>> heldElsewhere_;
  bool keyServiceAvailable_ = true;
  int hotKeyEventsSent_ = 0;
  std::function<std::string(platform::KeyCombination)> configurationLine_;
  std::string noKeysNote_;

  bool trusted_ = true;
  platform::WindowAccessHelp permission_;
  std::deque<std::string> alertAnswers_;
  std::vector<ShownAlert> alerts_;
  std::function<void(const ShownAlert&)> alertObserver_;
  int alertsOnScreen_ = 0;
  std::vector<std::string> openedURLs_;
  bool refuseURLs_ = false;

  std::map<std::string, int64_t> stored_;
  std::map<std::string, std::string> refusedStores_;

  bool startsAtLogin_ = false;
  std::optional<std::string> loginItemFailure_;
  std::vector<LoginItemRequest> loginItemRequests_;

  std::vector<std::shared_ptr<UpdaterRecord>> updaters_;

  std::optional<platform::ControlRequests> controlRequests_;
  int controlChannelServings_ = 0;
  size_t trayIconsWhenServed_ = 0;

  std::vector<std::weak_ptr<TrayIcon>> trayIcons_;
  std::set<std::string> missingIcons_;
  std::weak_ptr<TrayIcon> openMenu_;

  std::vector<std::weak_ptr<PrefsWindowSlot>> prefsWindows_;
};

}  // namespace sim
