#pragma once
// The windows, activations and the hot key of a GNOME Shell session, through the program's own
// Shell extension (platform/gnome/extension/): GNOME Shell offers clients no window list, no
// activation and no global key of its own. Each operation keeps the contract of the same
// operation of platform::Desktop. Runs on Qt's event loop: a Qt application object must exist
// and outlive the object; every call is made and every callback arrives on that loop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gnome/extension_state.h"
#include "platform/gnome/key_caps.h"
#include "platform/gnome/seat_keymap.h"
#include "platform/gnome/shell_extension_client.h"
#include "platform/gnome/window_numbers.h"
#include "platform/keys.h"
#include "platform/windows.h"

namespace gnome {

class WindowSystem {
 public:
  // On the session bus, or on the bus at `busAddress` when one is given. The extension serves
  // the connection that owns the program's name on that bus (control::kBusName); on the session
  // bus the program's control channel owns it. The Shell's Wayland display is the session's, or
  // `waylandDisplay` (a WAYLAND_DISPLAY value or a socket's absolute path) when given.
  explicit WindowSystem(const std::string& busAddress = {}, const std::string& waylandDisplay = {});
  // Releases the hot keys still registered.
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // The windows of the Shell's own window switcher, on every workspace, in its order (most
  // recently used first), which stands for front to back; each numbered as WindowNumbers says.
  // Empty while the extension does not answer. Each list asks the extension.
  std::vector<platform::ListedWindow> windowList();
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid);
  // The Shell raises a window only by activating it: the same as activateWindow().
  bool raiseWindow(platform::WindowNumber window);
  // With a time taken at the call, so that the Shell does not take it for an old request; the
  // Shell shows the window's workspace first and un-minimises it.
  bool activateWindow(platform::WindowNumber window);
  // The process's most recently used window, activated.
  bool activateApplication(platform::ProcessId pid);
  // Each window that takes the keyboard, with no name for its application: the focus leaving
  // every window (the overview) is no change, and the program's own alerts are reported like
  // any window (GnomeDesktop leaves them out). When the extension serves the program again after
  // it was away, and the window in front changed meanwhile, the windows used last are reported
  // in the order they were used: the one in front, the one before it, and when both are of one
  // process, the last window of another process before them, so that the program knows the
  // previous window and the previous application alike.
  void observeActivations(std::function<void(const platform::Activation&)> activated);

  // The Shell cannot tell when another program lets a combination go: HeldElsewhere is a
  // refusal for good. While the extension does not answer, the registration waits (an id, not
  // held, HotKeyProblem::Unavailable). When the Shell disables the extension (as it does while
  // the screen is locked) its grabs go, and once a copy of it serves the program again every
  // registration not held is taken; each change reaches the registration's `changed`.
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks);
  void unregisterHotKey(uint64_t id);

  // On the layout the Shell uses at the time of the call. While the extension does not answer,
  // on the first of the user's layouts, from the keymap the Shell gives its Wayland clients
  // (none while the seat has no keyboard).
  std::string keyCharacter(uint32_t keyCode);

  // Whether the extension is installed, enabled and answering, and if not, why.
  ExtensionState extensionState();
  // The same as the last call of extensionState() or the extension's last change found it,
  // without asking; nothing before either.
  const std::optional<ExtensionState>& lastExtensionState() const { return knownState_; }

  // What became of the extension: it serves the program again (enabled, or reloaded), or no
  // longer.
  struct ExtensionChange {
    ExtensionState state;        // as the Shell has it now
    bool untilUnlocked = false;  // it went for the lock screen and comes back at unlock
  };
  // From now on `changed` is called from the event loop each time a copy of the extension starts
  // serving the program (the Shell enabled it, or disabled and enabled it again) and each time
  // the Shell disables it, once the hot keys have been taken again or lost.
  void observeExtension(std::function<void(const ExtensionChange&)> changed);

  // From now on the calls and the extension's signals go over `connection`, which is to own the
  // program's name, as the control channel's new connection does after a lost bus: the
  // extension serves only that name's owner. The hot keys are lost with the old connection
  // (the extension releases the grabs of an owner that left) and taken again, and what changed
  // in front meanwhile reported, once the extension serves the new one. The same connection
  // again changes nothing.
  void useConnection(const QDBusConnection& connection);

  // QtDBus's name for the private connection to `busAddress`; empty on the session bus.
  const std::string& connectionName() const { return connectionName_; }

 private:
  struct HotKey {
    std::string accelerator;
    uint32_t action = 0;  // the Shell's; 0 while the Shell holds no grab for it
    platform::HotKeyProblem problem = platform::HotKeyProblem::None;  // while it holds none
    platform::HotKeyCallbacks callbacks;
  };

  ShellExtensionClient::Handlers clientHandlers();
  void focusChanged(uint64_t window, int32_t pid);
  // Reports what changed in front while the extension could not say: once it serves again.
  void catchUpOnFocus();
  void acceleratorActivated(uint32_t action);
  // The answer about the front window has come (or will not): focus changes count again, and the
  // presses held meanwhile are delivered.
  void frontKnown();
  void extensionServing();
  void extensionDisabling(bool untilUnlocked);
  void extensionEnabled(bool enabled);
  void tellExtensionChanged(bool untilUnlocked);
  void takeHotKeysAgain();
  void loseHotKeys();
  // Each hot key whose problem changed hears of it, once every grab is made: a callback may
  // register or unregister hot keys.
  void tellHotKeysChanged(const std::map<uint64_t, platform::HotKeyProblem>& before);

  std::string connectionName_;  // of the private connection; empty on the session bus
  std::unique_ptr<ShellExtensionClient> client_;
  WindowNumbers numbers_;
  KeyCaps keyCaps_;
  SeatKeymap seatKeymap_;
  std::function<void(const platform::Activation&)> activated_;
  uint64_t frontWindow_ = 0;  // the Shell's id of the window last reported or found in front
  // Until the Shell has said which window has the focus now, the focus changes arriving are
  // ones it signalled before: history, not activations.
  bool frontPending_ = false;
  // Focus changes went unheard while activations were observed: the extension was away.
  bool missedFocus_ = false;
  // The hot keys' presses that came while the front window was being asked for (frontPending_).
  std::vector<uint32_t> heldPresses_;
  uint64_t frontRequest_ = 0;
  std::map<uint64_t, HotKey> hotKeys_;
  std::function<void(const ExtensionChange&)> extensionChanged_;
  std::optional<ExtensionState> knownState_;
  // The extension said it is going for the lock screen; cleared by the state change after.
  bool disablingUntilUnlocked_ = false;
  uint64_t nextHotKeyId_ = 1;
};

}  // namespace gnome
