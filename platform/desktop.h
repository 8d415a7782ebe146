#pragma once
// The port: everything the program needs from a desktop, as one interface of our own. Each
// desktop implements it in a folder of its own under platform/ (sim/, x11/, ...); the program's
// logic reaches a desktop only through it. Every call is made, and every callback arrives, on the
// one event loop, one at a time: a desktop queues its input and never calls back from inside a
// call the program is making. Nothing runs a nested event loop: alerts and windows answer
// through callbacks.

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
  // Ends the event loop; run() then returns 0. Open alerts go without an answer. Nothing else is
  // done on the way.
  virtual void terminate() = 0;
  // The program runs in the background: no taskbar entry and no menu bar of its own. Its windows
  // and its activation still work.
  virtual void runInBackground() = 0;
  // Brings the program's front window forward and makes the program the active application.
  virtual void activateProgram() = 0;

  // ---- Applications and windows ---------------------------------------------------------------

  // The windows applications show, front to back (higher layers first), without the desktop's
  // background and icons. A window that vanishes while the list is made is left out. Empty when
  // the desktop cannot answer.
  virtual std::vector<ListedWindow> windowList() = 0;
  // The process's windows that raiseWindow() can bring forward, front first. Empty when it has
  // none, when it is gone, or without access to windows (mayControlWindows()).
  virtual std::vector<WindowNumber> processWindows(ProcessId pid) = 0;
  // Puts the window in front of its application's other windows. False when it is gone or the
  // desktop refused.
  virtual bool raiseWindow(WindowNumber window) = 0;
  // Brings the application to the front with its front window focused, on whichever workspace
  // that window is. The activation is then reported like any other. False when no such
  // application runs or the desktop refused.
  virtual bool activateApplication(ProcessId pid) = 0;
  // Brings exactly this window to the front and gives it the keyboard: on its workspace (which
  // becomes the one shown), un-minimised; its application becomes the active one. The activation
  // is then reported like any other. False when the window is gone or the desktop refused.
  virtual bool activateWindow(WindowNumber window) = 0;
  // From now on `activated` is called each time another window becomes the active one, with
  // that window and its application: another window of the same application too. An application
  // made active with no window the desktop can name is reported with kNoWindow. Not for the
  // program's own alerts (they come and go without becoming active; its other windows count like
  // any other). The window active when this is called is not reported until it is activated
  // again. A report costs the same however many windows are open.
  virtual void observeActivations(std::function<void(const Activation&)> activated) = 0;

  // ---- The global hot key ---------------------------------------------------------------------

  // Makes the combination a system-wide hot key: each press with exactly those modifiers, in
  // whichever window has the keyboard (the program's own included), calls `pressed` once, from
  // the event loop; holding the keys calls it no more. Not held, with the problem and the reason,
  // when another program holds the combination, the keyboard has no such key, the combination
  // has none of Ctrl, Alt and Super (a plain typing key is never taken), or the desktop's key
  // service is away. Where the desktop can tell when such a problem ends (the key let go by the
  // other program, the service back), the registration waits: it has an id, and once the
  // desktop takes the combination it calls `changed` with the registration held. A desktop
  // that loses a held combination (its service gone) calls `changed` with it not held, and
  // waits again. A refusal for good has no id and leaves nothing registered.
  virtual HotKeyRegistration registerHotKey(KeyCombination combination,
                                            HotKeyCallbacks callbacks) = 0;
  // The registration's combination no longer calls its callbacks, and a waiting one stops
  // waiting. An id not registered is ignored.
  virtual void unregisterHotKey(uint64_t id) = 0;
  // Where the next switch goes, as the program knows it: told after each activation that changes
  // it and when the way of switching changes; nothing while no previous window is tracked. A
  // desktop that can carry out a press of the hot key by itself, without the round trip through
  // the program, may keep the press pointing there: it then brings that window forward as
  // toggleToPrevious() would (between windows the window, or once it is gone its application's
  // first window; between applications the application's first window) and does not call
  // `pressed` for that press. A press it does not carry out, or carried out towards a target the
  // program had already replaced, reaches `pressed` as ever, with the effect of its own switch
  // undone. By default the desktop does nothing with it.
  virtual void prepareNextSwitch(const std::optional<SwitchTarget>& next) { (void)next; }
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

  // Whether the desktop starts the program when the user logs in.
  virtual bool startsAtLogin() = 0;
  // Has the desktop start the program at login (true) or no longer (false). Every call makes one
  // request, whatever the state is; on failure the result says why.
  virtual ChangeResult setStartsAtLogin(bool startAtLogin) = 0;

  // ---- Access to other applications' windows --------------------------------------------------

  // Whether the program may see, raise and activate other applications' windows here.
  virtual bool mayControlWindows() = 0;
  // How the user gives that access on this desktop, in the words of its own settings.
  virtual WindowAccessHelp windowAccessHelp() = 0;

  // ---- The interface --------------------------------------------------------------------------

  // Shows the alert and returns at once; input keeps being delivered while it is up (the hot key
  // too, and the program's other windows take keys). Once a button is pressed the alert goes and
  // `answered` is called with its index, kFirstButton for the first, from the event loop;
  // Escape or closing the alert answers the last button. An alert still up when the program
  // ends is never answered.
  virtual void showAlert(const AlertContent& alert, std::function<void(size_t)> answered) = 0;
  // Opens the URL with the application that handles its scheme. False when none could be
  // started.
  virtual bool openURL(const std::string& url) = 0;
  // Shows the program's icon in the tray with this menu; choosing a row calls its action from the
  // event loop, after the menu has closed. The menu never changes afterwards. A tray that comes
  // later, or comes back, gets the icon too.
  virtual std::unique_ptr<TrayIcon> showTrayIcon(TrayMenu menu) = 0;
  // Builds the preferences window, centred on the screen and not yet shown (bringToFront() shows
  // it). The user's actions go to `events` until the view is destroyed.
  virtual std::unique_ptr<PrefsWindowView> openPrefsWindow(const PrefsWindowModel& model,
                                                           PrefsWindowEvents& events) = 0;
  // The update component. `startingUpdater` starts it at once; starting makes no network request.
  virtual std::unique_ptr<UpdateComponent> createUpdateComponent(bool startingUpdater) = 0;

  // ---- Requests from other processes ----------------------------------------------------------

  // From now on each request that reaches the running copy through the desktop's control channel
  // calls its callback once, from the event loop, after the process that asked has its answer. Call
  // once, before anything of the program is shown. On a desktop where the channel is also what
  // keeps a second copy from running, a second copy leaves here with status 0 after one line on
  // standard error; where another copy holds the channel but the desktop has a guard of its own, or
  // the channel cannot be had, one line on standard error says so and the program runs on without
  // it. A desktop with a guard of its own may open the channel once the launch has run, so that
  // nothing shown waits for it.
  virtual void serveControlRequests(ControlRequests requests) = 0;
};

// The desktop the program runs on: chosen once, at the first call, from the session (or, in
// the behaviour tests, the simulated desktop the test made), and kept for the whole process.
Desktop& desktop();

}  // namespace platform
