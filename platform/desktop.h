#pragma once
// The port: everything the program needs from a desktop, as one interface of our own. Each
// desktop implements it in a folder of its own under platform/ (sim/, x11/, ...); the program's
// logic reaches a desktop only through it. Every call is made, and every callback arrives, on the
// one event loop, one at a time: a desktop queues its input and never calls back from inside a
// call the program is making, except where a contract says so (alerts run a nested loop).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/interface.h"
#include "platform/keys.h"
#include "platform/services.h"
#include "platform/windows.h"

namespace platform {

class Desktop {
 public:
  virtual ~Desktop() = default;

  // ---- The event loop and the program ---------------------------------------------------------

  // Runs the event loop: `didFinishLaunching` once, after the loop has begun and before any
  // input is handled, then input one event at a time until terminate(). Returns the exit status.
  virtual int run(std::function<void()> didFinishLaunching) = 0;
  // Ends the event loop, the nested loops of open alerts included; run() then returns 0. Nothing
  // else is done on the way.
  virtual void terminate() = 0;
  // The program runs in the background: no taskbar entry and no menu bar of its own. Its windows
  // and its activation still work.
  virtual void becomeAccessory() = 0;
  // Brings the program's front window forward and makes the program the active application.
  virtual void activateProgram() = 0;

  // ---- Applications and windows ---------------------------------------------------------------

  // The windows applications show, front to back (higher layers first), without the desktop's
  // background and icons. A window that vanishes while the list is made is left out. Empty when
  // the desktop cannot answer.
  virtual std::vector<ListedWindow> windowList() = 0;
  // The process's windows that raiseWindow() can bring forward, front first. Empty when it has
  // none, when it is gone, or without the permission (isTrusted()).
  virtual std::vector<WindowNumber> processWindows(ProcessId pid) = 0;
  // Puts the window in front of its application's other windows. False when it is gone or the
  // desktop refused.
  virtual bool raiseWindow(WindowNumber window) = 0;
  // Brings the application to the front with its front window focused, on whichever workspace
  // that window is. The activation is then reported like any other. False when no such
  // application runs or the desktop refused.
  virtual bool activateApplication(ProcessId pid) = 0;
  // From now on `activated` is called each time the frontmost application changes: not for
  // another window of the same application, and not for the program's own alerts (they come and
  // go without becoming the frontmost application; its other windows count like any other). The
  // application frontmost when this is called is not reported until it is activated again.
  virtual void observeActivations(std::function<void(const ActivatedApplication&)> activated) = 0;

  // ---- The global hot key ---------------------------------------------------------------------

  // Makes the combination a system-wide hot key: each press with exactly those modifiers, in
  // whichever window has the keyboard (the program's own included), calls `pressed` once, from
  // the event loop; holding the keys calls it no more. Refused, with the reason, when another
  // program holds the combination, the keyboard has no such key, or the combination has none of
  // Control, Option and Command (a plain typing key is never taken). A refusal leaves nothing
  // registered.
  virtual HotKeyRegistration registerHotKey(KeyCombination combination,
                                            std::function<void()> pressed) = 0;
  // The registration's combination no longer calls its callback. An id not registered is ignored.
  virtual void unregisterHotKey(uint64_t id) = 0;
  // Who binds the hot key here, and for the combination the line that binds it in the desktop's
  // configuration when that is where it is bound. The answer for one desktop is the same for as
  // long as the program runs (only the line follows the combination). By default the program
  // registers it: a desktop whose hot keys are its configuration's says so.
  virtual HotKeyBinding hotKeyBinding(KeyCombination combination) {
    (void)combination;
    return {};
  }

  // ---- The keyboard ---------------------------------------------------------------------------

  // The text the key shows with no modifier held on the layout in use at the time of the call,
  // as UTF-8 and as the layout gives it (not upper-cased); empty when there is no layout or the
  // key shows nothing.
  virtual std::string keyCharacter(uint32_t keyCode) = 0;
  // The name this desktop's keyboards print on a key that shows no character and that the
  // program's own key names do not cover (a PC keyboard's Print or Pause); empty for any other.
  virtual std::string keyName(uint32_t keyCode) = 0;
  // How this desktop's keyboards name the modifiers.
  virtual ModifierNames modifierNames() = 0;
  // From now until stopKeyCapture(), each key press reaches `pressed` once, from the event loop.
  // Says where presses can come from; with neither, none will. A second call replaces the
  // callback.
  virtual KeyCaptureScope startKeyCapture(std::function<void(const KeyEvent&)> pressed) = 0;
  // Ends a capture; its callback is not called again. Without one, does nothing.
  virtual void stopKeyCapture() = 0;

  // ---- Stored settings ------------------------------------------------------------------------

  // The integer stored under `key`; nothing when none is stored or what is stored is no integer.
  // Every read sees the latest write, also across runs.
  virtual std::optional<int64_t> storedInteger(const std::string& key) = 0;
  // Stores `value` under `key`, durably. On failure every stored value stays as it was, and the
  // result says why.
  virtual ChangeResult storeInteger(const std::string& key, int64_t value) = 0;

  // ---- Starting at login ----------------------------------------------------------------------

  virtual LoginItemStatus loginItemStatus() = 0;
  // Registers (true) or unregisters (false) the program to start at login. Every call makes one
  // request, whatever the status is; on failure the result says why.
  virtual ChangeResult setLoginItemEnabled(bool startAtLogin) = 0;

  // ---- The permission to control other applications' windows ----------------------------------

  // Whether the program may raise and activate other applications' windows. With `mayPrompt`
  // the desktop may ask the user, in its own way, as well.
  virtual bool isTrusted(bool mayPrompt) = 0;
  // How to grant it on this desktop, in the words of its own settings.
  virtual PermissionExplanation permissionExplanation() = 0;

  // ---- The interface --------------------------------------------------------------------------

  // Shows the alert and runs a nested event loop until a button is pressed; input keeps being
  // delivered meanwhile (the hot key too). Returns the pressed button's index, kFirstButton for
  // the first; Escape or closing the alert answers the last button.
  virtual size_t runAlert(const AlertContent& alert) = 0;
  // Opens the URL with the application that handles its scheme. False when none could be
  // started.
  virtual bool openURL(const std::string& url) = 0;
  // Shows the program's icon in the tray with this menu; choosing a row calls its action from the
  // event loop, after the menu has closed. The menu never changes afterwards.
  virtual std::unique_ptr<StatusItem> addStatusItem(TrayMenu menu) = 0;
  // Builds the preferences window, centred on the screen and not yet shown (bringToFront() shows
  // it). The user's actions go to `events` until the view is destroyed.
  virtual std::unique_ptr<PrefsWindowView> openPrefsWindow(const PrefsWindowModel& model,
                                                           PrefsWindowEvents& events) = 0;
  // The update component. `startingUpdater` starts it at once; starting makes no network request.
  virtual std::unique_ptr<UpdateComponent> createUpdateComponent(bool startingUpdater) = 0;

  // ---- Requests from other processes ----------------------------------------------------------

  // From now on each request that reaches the running copy through the desktop's control channel
  // calls its callback once, from the event loop, after the process that asked has its answer;
  // a callback may run a nested loop (an alert) meanwhile. Call once, before anything of the
  // program is shown. On a desktop where the channel is also what keeps a second copy from
  // running, a second copy leaves here with status 0 after one line on standard error; where
  // another copy holds the channel but the desktop has a guard of its own, or the channel cannot
  // be had, one line on standard error says so and the program runs on without it. A desktop
  // with a guard of its own may open the channel once the launch has run, so that nothing shown
  // waits for it.
  virtual void serveControlRequests(ControlRequests requests) = 0;
};

// The desktop the program runs on: chosen once, at the first call, from the session (or, in
// the behaviour tests, the simulated desktop the test made), and kept for the whole process.
Desktop& desktop();

}  // namespace platform
