#pragma once
// The KDE Plasma desktop's windows, activations and global hot key, for KWin on Wayland: the
// window list and activation through the plasma window-management protocol, hot keys through
// KGlobalAccel.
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

  // The operations of platform::Desktop's of the same names, with what is particular to KWin:
  // kept-above windows sit in a higher layer and minimised ones are listed as not on screen;
  // processWindows() gives those on screen first; KWin raises a window only by activating it, so
  // raiseWindow() also gives it the focus; activateWindow() makes the window's virtual desktop the
  // current one. Without the grant or the compositor each answers empty or false. A report names
  // the application by the window's application id.
  std::vector<platform::ListedWindow> windowList();
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid);
  bool raiseWindow(platform::WindowNumber window);
  bool activateApplication(platform::ProcessId pid);
  bool activateWindow(platform::WindowNumber window);
  void observeActivations(std::function<void(const platform::Activation&)> activated);
  // While `shown` answers true, the focus moving to a window of this very process is an alert of
  // the program's own taking it: no activation, and the window reported last stays so, so going
  // back from the alert is none either.
  void treatOwnWindowsAsAlertsWhile(std::function<bool()> shown) {
    ownAlertShown_ = std::move(shown);
  }

  // platform::Desktop's hot key through KGlobalAccel. A registration is held or refused for good
  // (KGlobalAccel says nothing when a combination becomes free); "another program holds it" when
  // KGlobalAccel keeps the combination for another action.
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks);
  void unregisterHotKey(uint64_t id);
  // Unregisters every hot key still registered, giving KGlobalAccel their keys back.
  void unregisterAllHotKeys();

  // Ends KGlobalAccel's pause of every shortcut of the session (blockGlobalShortcuts), which
  // outlives a program killed while it held it. Asked without waiting for the answer.
  void endShortcutPauseLeftBehind();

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
  platform::WindowNumber lastActiveWindow_ = platform::kNoWindow;
  // Activations wait here until the event dispatch that found them has finished.
  std::vector<platform::Activation> pendingActivations_;
  std::map<uint64_t, HotKey> hotKeys_;
  uint64_t lastHotKeyId_ = 0;
};

}  // namespace kde
