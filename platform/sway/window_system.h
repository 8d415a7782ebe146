#pragma once
// The windows, activations and global hot key of a sway session, over sway's IPC: the part of a
// desktop on sway that needs no interface. Every call is made, and every callback arrives, on
// the Qt event loop (a QCoreApplication must exist), one at a time; no callback is made from
// inside a call.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/keys.h"
#include "platform/sway/binding_record.h"
#include "platform/sway/config_bindings.h"
#include "platform/sway/ipc_channels.h"
#include "platform/sway/served_presses.h"
#include "platform/sway/tree_views.h"
#include "platform/windows.h"

namespace sway {

class WindowSystem {
 public:
  // Talks to the sway whose IPC socket is `socketPath` (socketPathFromEnvironment() in a
  // session), waiting at most `replyTimeout` for each answer, and watches its events from now
  // on. When sway cannot be reached the operations below fail as their contracts say, and one
  // line on stderr tells why.
  // The bindings made are recorded in `recordFolder` (binding_record.h), none without one.
  explicit WindowSystem(std::string socketPath,
                        std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(1000),
                        std::string recordFolder = {});
  // Unbinds every hot key still bound.
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  // The operations of platform::Desktop of the same names, as they are on sway:

  // Every view, its container id as its number, at layer 0, on screen when visible; the focused
  // one first, then the others in the order they last had the focus (sway's tree orders only
  // within a container, the window system's own history across them).
  std::vector<platform::ListedWindow> windowList();
  std::vector<platform::WindowNumber> processWindows(platform::ProcessId pid);
  // sway raises nothing without focusing it: the window takes the focus too.
  bool raiseWindow(platform::WindowNumber window);
  bool activateApplication(platform::ProcessId pid);
  // sway minimises nothing; a window in the scratchpad, which is the nearest to it, comes out
  // onto the workspace shown.
  bool activateWindow(platform::WindowNumber window);
  // The program's own alerts are left out as setPassingWindows() names them.
  void observeActivations(std::function<void(const platform::Activation&)> activated);
  // Windows whose focus is no activation: `passing` is asked about each focused window with its
  // process and title (the program's own alerts, which the interface knows). Their focus is
  // neither reported nor changes the active window; they stay in the window list.
  void setPassingWindows(
      std::function<bool(platform::ProcessId pid, const std::string& title)> passing);

  // A binding made at run time (binding_commands.h), which sway keeps until it is unbound; it is
  // bound again after a reload of sway's configuration. A combination that the configuration
  // binds in the binding mode in force is the user's: the registration waits, HeldElsewhere,
  // until a reload of a configuration that no longer binds it, and a reload of one that binds it
  // loses it. The first registration unbinds what killed copies of the program left bound
  // (binding_record.h).
  platform::HotKeyRegistration registerHotKey(platform::KeyCombination combination,
                                              platform::HotKeyCallbacks callbacks);
  // Unbinds the program's binding of it, and nothing else.
  void unregisterHotKey(uint64_t id);

  // Where the next switch goes, as Desktop::prepareNextSwitch says. From then on the hot keys'
  // bindings focus that window themselves (`[con_id=N] focus`), so that a press costs what a
  // binding of sway's own costs, and such a press does not reach `pressed`; a press that ran a
  // binding the program had already pointed elsewhere is undone and reaches `pressed`
  // (served_presses.h). The bindings go through the program (reach `pressed`) while nothing is
  // tracked, while the program's own windows have the focus (the recorder records there), and
  // while not serving presses.
  void prepareNextSwitch(const std::optional<platform::SwitchTarget>& next);
  // Whether the bindings may focus a window themselves; while not, every press reaches its
  // callback. True at first.
  void setServingPresses(bool serving);

 private:
  struct HotKey {
    uint64_t id = 0;
    platform::KeyCombination keys;
    std::string combination;  // as bindsym takes it
    platform::HotKeyCallbacks callbacks;
    bool held = false;  // bound now; otherwise waiting for the configuration to let it go
    std::string refusal;
  };
  // What the configuration binds, in the binding mode in force.
  struct Configuration {
    std::string mode;
    std::vector<ConfiguredBinding> bindings;
  };

  std::vector<View> viewsFrontToBack();
  std::vector<View> readViewsFrontToBack();
  // The bindsyms of the combination, pointing where the next switch goes.
  std::string bindCommands(const HotKey& hotKey) const;
  CommandOutcome runCommand(const std::string& commands);
  // The window a press focuses by itself now; kNoWindow for one that goes through the program.
  platform::WindowNumber servedWindow();
  // Rebinds when where the next switch goes has changed; true when it did.
  bool pointBindingsAtNextSwitch();
  void markBound();
  // A tick on sway's stream of events, "<marker><what>".
  void sendTick(const std::string& what);
  void report(const platform::Activation& activation);
  void reportHeldFocus();
  void forgetClosed(platform::WindowNumber window);
  std::optional<Configuration> readConfiguration();
  void unbindLeftBehind();
  void recordHeld();
  void handleEvent(EventType type, const QJsonObject& event);
  void windowChanged(const QJsonObject& event);
  void bindingRan(const QJsonObject& event);
  void tickArrived(const std::string& payload);
  void configurationReloaded();
  void reportTrouble(const std::string& reason);

  RequestChannel requests_;
  EventChannel events_;
  std::vector<platform::WindowNumber> focusHistory_;  // most recent first, since construction
  std::function<void(const platform::Activation&)> activated_;
  std::function<bool(platform::ProcessId, const std::string&)> passing_;
  // The window of the latest activation reported, or the one active when observing began.
  platform::WindowNumber activeWindow_ = platform::kNoWindow;
  std::vector<HotKey> hotKeys_;
  uint64_t nextHotKeyId_ = 1;

  std::optional<platform::SwitchTarget> next_;
  bool serving_ = true;
  bool ownWindowFocused_ = false;
  platform::WindowNumber boundWindow_ = platform::kNoWindow;  // where the bindings point
  platform::WindowNumber lastFocused_ = platform::kNoWindow;  // an alert of the program's too
  ServedPresses served_;
  std::optional<platform::Activation> heldFocus_;  // see ServedPresses
  // Windows sway has closed: its container ids are never given again.
  std::unordered_set<platform::WindowNumber> closed_;
  std::deque<platform::WindowNumber> closedInOrder_;
  // The views read while one event is handled: nothing changes them meanwhile but the program's
  // own commands.
  std::optional<std::vector<View>> views_;
  bool handlingEvent_ = false;
  BindingRecord record_;
  bool leftBehindUnbound_ = false;
  std::string markerPrefix_;  // "pendulumware-<this object's nonce>-", the id follows
  bool reportedTrouble_ = false;
};

}  // namespace sway
