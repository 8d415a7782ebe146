#pragma once
// The windows, activations and global hot key of a sway session, over sway's IPC: the part of a
// desktop on sway that needs no interface. Every call is made, and every callback arrives, on
// the Qt event loop (a QCoreApplication must exist), one at a time; no callback is made from
// inside a call.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/sway/sway_ipc.h"
#include "platform/sway/tree_views.h"
#include "platform/windows.h"

namespace sway {

class WindowSystem {
 public:
  // Talks to the sway whose IPC socket is `socketPath` (socketPathFromEnvironment() in a
  // session), waiting at most `replyTimeout` for each answer, and watches its events from now
  // on. When sway cannot be reached the operations below fail as their contracts say, and one
  // line on stderr tells why.
  explicit WindowSystem(std::string socketPath,
                        std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(1000));
  // Unbinds every hot key still registered.
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // The windows applications show, front to back (higher layers first), without the desktop's
  // background and icons. A window that vanishes while the list is made is left out. Empty when
  // the desktop cannot answer.
  // On sway: every view, its container id as its number, at layer 0, on screen when visible;
  // the focused one first, then the others in the order they last had the focus.
  std::vector<platform::ListedWindow> windowList();
  // The process's windows that raiseWindow() can bring forward, front first. Empty when it has
  // none, when it is gone, or without the permission (mayControlWindows()).
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid);
  // Puts the window in front of its application's other windows. False when it is gone or the
  // desktop refused.
  // On sway the window takes the focus too: sway raises nothing without focusing it.
  bool raiseWindow(platform::WindowNumber window);
  // Brings the application to the front with its front window focused, on whichever workspace
  // that window is. The activation is then reported like any other. False when no such
  // application runs or the desktop refused.
  bool activateApplication(platform::ProcessId pid);
  // From now on `activated` is called each time the frontmost application changes: not for
  // another window of the same application, and not for the program's own alerts (they come and
  // go without becoming the frontmost application; its other windows count like any other). The
  // application frontmost when this is called is not reported until it is activated again.
  // On sway the program's own alerts are reported like any window, unless the interface, which
  // knows them, names them to setPassingWindows().
  void observeActivations(std::function<void(const platform::Activation&)> activated);
  // Windows whose focus is no activation: `passing` is asked about each focused window with its
  // process and title (the program's own alerts, which the interface knows). Their focus is
  // neither reported nor changes the frontmost application; they stay in the window list.
  void setPassingWindows(
      std::function<bool(platform::ProcessId pid, const std::string& title)> passing);

  // Makes the combination a system-wide hot key: each press with exactly those modifiers, in
  // whichever window has the keyboard (the program's own included), calls `pressed` once, from
  // the event loop; holding the keys calls it no more. Refused, with the reason, when another
  // program holds the combination, the keyboard has no such key, or the combination has none of
  // Control, Option and Command (a plain typing key is never taken). A refusal leaves nothing
  // registered.
  // On sway: a binding made at run time, which sway keeps until it is unbound or its
  // configuration is reloaded (it is then bound again). sway does not say whether its
  // configuration binds the same combination: the binding made here takes its place.
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              std::function<void()> pressed);
  // The registration's combination no longer calls its callback. An id not registered is ignored.
  void unregisterHotKey(uint64_t id);

  // How sway's keyboards name the modifiers.
  static platform::ModifierNames modifierNames();

 private:
  struct HotKey {
    uint64_t id = 0;
    std::string combination;  // as bindsym takes it
    std::function<void()> pressed;
  };

  std::vector<View> viewsFrontToBack();
  std::string bindCommand(const HotKey& hotKey) const;
  void handleEvent(EventType type, const QJsonObject& event);
  void windowChanged(const QJsonObject& event);
  void bindingRan(const QJsonObject& event);
  void bindAgainAfterReload();
  void reportTrouble(const std::string& reason);

  RequestChannel requests_;
  EventChannel events_;
  std::vector<platform::WindowNumber> focusHistory_;  // most recent first, since construction
  std::function<void(const platform::Activation&)> activated_;
  std::function<bool(platform::ProcessId, const std::string&)> passing_;
  platform::ProcessId frontPid_ = 0;
  std::vector<HotKey> hotKeys_;
  uint64_t nextHotKeyId_ = 1;
  std::string markerPrefix_;  // "pendulumware-<this object's nonce>-", the id follows
  bool reportedTrouble_ = false;
};

}  // namespace sway
