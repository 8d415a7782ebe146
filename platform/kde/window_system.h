#pragma once
// The KDE Plasma desktop's windows, activations and global hot key, for KWin on Wayland: the
// window list and activation through the plasma window-management protocol, hot keys through
// KGlobalAccel. The operations keep the contracts of platform::Desktop's of the same names.
//
// KWin offers window management only to a program whose installed desktop entry grants it:
// `X-KDE-Wayland-Interfaces=org_kde_plasma_window_management` and `Exec=` with the absolute path
// of the running executable. Without the grant the window operations do nothing and
// windowManagementGranted() says so.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "platform/keys.h"
#include "platform/windows.h"

namespace kde {

class GlobalAccel;
class WaylandConnection;
class WindowManagement;
struct PlasmaWindow;

class WindowSystem {
 public:
  // Connects to the session's compositor (WAYLAND_DISPLAY) and learns its windows, waiting a
  // bounded time for them. Needs the Qt application object; every callback comes from its event
  // loop.
  WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  ~WindowSystem();

  // Whether the compositor connection stands.
  bool connected() const;
  // Whether KWin grants this program its window list (the installed desktop entry names the
  // protocol and this executable). False without a compositor.
  bool windowManagementGranted() const;
  // Handles every compositor event sent before the call, waiting a bounded time for them; the
  // activation reports they make are queued on the event loop. False when the connection is lost
  // or the compositor does not answer in time.
  bool catchUp();

  // The windows applications show, front to back (kept-above windows sit in a higher layer).
  // Minimised windows are listed as not on screen. Empty without the grant or the compositor.
  std::vector<platform::ListedWindow> windowList();
  // The process's windows that raiseWindow() can bring forward, front first, those on screen
  // before minimised ones. Empty when it has none, when it is gone, or without the grant.
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid);
  // Puts the window in front of its application's other windows. KWin raises a window only by
  // activating it, so the window also gets the focus. False when it is gone or without the grant.
  bool raiseWindow(platform::WindowNumber window);
  // Brings the application to the front with its front window focused, shown again if
  // minimised, on whichever workspace that window is. The activation is then reported like any
  // other. False when no window of that process is known or without the grant.
  bool activateApplication(platform::ProcessId pid);
  // Activates the window by its number; false when it is gone.
  bool activateWindow(platform::WindowNumber window);
  // From now on `activated` is called, from the event loop, each time the focus moves to a
  // window of another process than the one reported last: not for another window of the same
  // process. The process whose window has the focus when this is called is not reported until it
  // is activated again. The name is the window's application id.
  void observeActivations(std::function<void(const platform::Activation&)> activated);
  // While `shown` answers true, the focus moving to a window of this very process is an alert of
  // the program's own taking it: no activation, and the process reported last stays so, so going
  // back from the alert is none either.
  void treatOwnWindowsAsAlertsWhile(std::function<bool()> shown) {
    ownAlertShown_ = std::move(shown);
  }

  // Makes the combination a system-wide hot key through KGlobalAccel: each press calls
  // `pressed` once, from the event loop. Refused, with the reason, when another program holds the
  // combination, the key has no place in a shortcut, the combination has none of Ctrl, Alt and
  // Super, or KGlobalAccel cannot be reached. A refusal leaves nothing registered.
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks);
  // The registration's combination no longer calls its callback. An id not registered is
  // ignored.
  void unregisterHotKey(uint64_t id);
  // Unregisters every hot key still registered, giving KGlobalAccel their keys back.
  void unregisterAllHotKeys();

  // While blocked, no global shortcut of the session fires, this program's included: their keys
  // go to the focused window, for a shortcut recorder there to record. Nothing when KGlobalAccel
  // cannot be reached. The destructor lifts a block left in place.
  void blockGlobalShortcuts(bool blocked);

  // How a PC keyboard names the modifiers.
  platform::ModifierNames modifierNames() const;

 private:
  struct HotKey {
    QString action;
    std::function<void()> pressed;
  };

  void windowActivated(const PlasmaWindow& window);
  void deliverActivations();
  void hotKeyPressed(const QString& action);
  QString freeActionName() const;

  std::unique_ptr<WaylandConnection> connection_;
  std::unique_ptr<WindowManagement> windows_;
  std::unique_ptr<GlobalAccel> globalAccel_;
  std::function<void(const platform::Activation&)> activated_;
  std::function<bool()> ownAlertShown_;
  platform::ProcessId lastActivePid_ = 0;
  // Activations wait here until the event dispatch that found them has finished.
  std::vector<platform::Activation> pendingActivations_;
  std::map<uint64_t, HotKey> hotKeys_;
  uint64_t lastHotKeyId_ = 0;
  bool shortcutsBlocked_ = false;
};

}  // namespace kde
