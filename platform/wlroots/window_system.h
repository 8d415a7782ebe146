#pragma once
// Applications and windows on the wlroots compositors that speak the foreign-toplevel protocol
// (zwlr_foreign_toplevel_management_v1): labwc, wayfire, Hyprland, river, phoc, sway. Its
// operations keep the contracts of the same operations of platform::Desktop, with what the protocol
// does not give made up as follows:
// - No process ids: an application is an app_id and is given a stand-in process identity of
//   its own (kFirstStandInPid and up, in toplevel_list.h), the same for as long as the
//   connection lasts. A window without an app_id is an application of its own.
// - No stacking order: the windows are ordered by activation, the most recently activated
//   first.
// - No raise without activation: raising a window asks the compositor to activate it.
// Runs on Qt's event loop (QtCore: a QCoreApplication must exist), which reads the
// compositor's events as they come; nothing is called back from inside these operations.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace wlroots {

class WindowSystem {
 public:
  // Connects to the compositor at `display` (a WAYLAND_DISPLAY value or a socket's absolute
  // path; empty for the session's own) and reads its windows. Nothing when there is no
  // compositor there, it offers no foreign-toplevel manager or it does not answer within a
  // few seconds; `failure` then says which, for the user.
  static std::unique_ptr<WindowSystem> connect(const std::string& display, std::string& failure);
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  ~WindowSystem();

  // Every toplevel, at layer 0, off screen while minimised; empty once the compositor has gone.
  std::vector<platform::ListedWindow> windowList();
  // The windows with the application's app_id.
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid);
  // Asks the compositor to activate the window (the protocol has no other way to raise one),
  // and from then on lists it in front of its application's other windows. False as well when
  // the compositor offers no seat to activate it on; a refusal the compositor does not tell
  // goes unseen.
  bool raiseWindow(platform::WindowNumber window);
  // Asks the compositor to activate the application's front window (see raiseWindow).
  bool activateApplication(platform::ProcessId pid);
  // Asks the compositor to show the window if it is minimised, and to activate it.
  bool activateWindow(platform::WindowNumber window);
  // The windows with this app_id, front first: the program finds its own by its app_id.
  std::vector<platform::WindowNumber> windowsOfApplication(const std::string& appId);
  // Whether the compositor is still there and telling.
  bool connected() const;
  // Whether the compositor offers phosh_private: it is phoc.
  bool offersPhoshPrivate() const;

  // The activated toplevel is the active window; its application's name is its app_id. A
  // moment with no toplevel activated changes nothing. A second call replaces the callback. The
  // program's alerts are toplevels like any other here: leaving them out is for the desktop
  // built on this, which knows when one is up.
  void observeActivations(std::function<void(const platform::Activation&)> activated);

  // On the keymap of the compositor's keyboard and the layout in use when the program last had
  // the keyboard (its first until then); while the seat has no keyboard, on the default keymap
  // (XKB_DEFAULT_LAYOUT and the like, else US). A dead key shows nothing.
  std::string keyCharacter(uint32_t keyCode);

 private:
  struct Connection;
  explicit WindowSystem(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

}  // namespace wlroots
