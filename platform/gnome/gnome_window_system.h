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
#include "platform/gnome/window_numbers.h"
#include "platform/keys.h"
#include "platform/windows.h"

namespace gnome {

class ShellExtensionClient;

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

  // The windows applications show, front to back (higher layers first), without the desktop's
  // background and icons. A window that vanishes while the list is made is left out. Empty when
  // the desktop cannot answer.
  std::vector<platform::ListedWindow> windowList();
  // The process's windows that raiseWindow() can bring forward, front first. Empty when it has
  // none, when it is gone, or without the permission.
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid);
  // Puts the window in front of its application's other windows. False when it is gone or the
  // desktop refused. The Shell raises a window only by activating it, so the window also takes
  // the keyboard, and its application's activation is reported like any other.
  bool raiseWindow(platform::WindowNumber window);
  // Brings the application to the front with its front window focused, on whichever workspace
  // that window is. The activation is then reported like any other. False when no such
  // application runs or the desktop refused.
  bool activateApplication(platform::ProcessId pid);
  // From now on `activated` is called each time the frontmost application changes: not for
  // another window of the same application. The application frontmost when this is called is
  // not reported until it is activated again. When the extension serves the program again after
  // it was away, the last two other applications used meanwhile are reported in the order they
  // were used, if the one in front changed.
  void observeActivations(std::function<void(const platform::Activation&)> activated);

  // Makes the combination a system-wide hot key: each press with exactly those modifiers, in
  // whichever window has the keyboard (the program's own included), calls `pressed` once, from
  // the event loop; holding the keys calls it no more. Refused, with the reason, when another
  // program holds the combination, the keyboard has no such key, or the combination has none of
  // Ctrl, Alt and Super (a plain typing key is never taken): such a refusal leaves nothing
  // registered. While the extension does not answer, the registration waits (an id, not held,
  // HotKeyProblem::Unavailable). When the Shell disables the extension (as it does while the
  // screen is locked) its grabs go, and once a copy of it serves the program again every
  // registration not held is taken; each change reaches the registration's `changed`.
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks);
  // The registration's combination no longer calls its callback. An id not registered is ignored.
  void unregisterHotKey(uint64_t id);

  // The text the key shows with no modifier held on the layout the Shell uses at the time of the
  // call, as UTF-8 and as the layout gives it; empty when the key shows nothing. While the
  // extension does not answer, on the first of the user's layouts, from the keymap the Shell
  // gives its Wayland clients (none while the seat has no keyboard).
  std::string keyCharacter(uint32_t keyCode);
  // How GNOME's keyboards name the modifiers.
  platform::ModifierNames modifierNames() const;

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

  // QtDBus's name for the private connection to `busAddress`; empty on the session bus.
  const std::string& connectionName() const { return connectionName_; }

 private:
  struct HotKey {
    std::string accelerator;
    uint32_t action = 0;  // the Shell's; 0 while the Shell holds no grab for it
    platform::HotKeyProblem problem = platform::HotKeyProblem::None;  // while it holds none
    platform::HotKeyCallbacks callbacks;
  };

  void focusChanged(int32_t pid);
  // Reports what changed in front while the extension could not say: once it serves again.
  void catchUpOnFocus();
  void acceleratorActivated(uint32_t action);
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
  platform::ProcessId frontPid_ = 0;
  // Until the Shell has said which window has the focus now, the focus changes arriving are
  // ones it signalled before: history, not activations.
  bool frontPending_ = false;
  // Focus changes went unheard while activations were observed: the extension was away.
  bool missedFocus_ = false;
  uint64_t frontRequest_ = 0;
  std::map<uint64_t, HotKey> hotKeys_;
  std::function<void(const ExtensionChange&)> extensionChanged_;
  std::optional<ExtensionState> knownState_;
  // The extension said it is going for the lock screen; cleared by the state change after.
  bool disablingUntilUnlocked_ = false;
  uint64_t nextHotKeyId_ = 1;
};

}  // namespace gnome
