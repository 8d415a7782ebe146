#include "platform/gnome/window_system.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/gnome/shell_accelerator.h"
#include "platform/gnome/shell_extension_client.h"
#include "platform/virtual_key_codes.h"

namespace gnome {

namespace {

QDBusConnection connectionTo(const std::string& busAddress, std::string& connectionName) {
  if (busAddress.empty())
    return QDBusConnection::sessionBus();
  static std::atomic<unsigned> count{0};
  connectionName = "pendulum-gnome-" + std::to_string(++count);
  return QDBusConnection::connectToBus(QString::fromStdString(busAddress),
                                       QString::fromStdString(connectionName));
}

// How long the Shell may take to hand over its keymap: it answers in milliseconds unless it
// hangs, and then the program's windows hang with it.
constexpr std::chrono::milliseconds kKeymapPatience{500};

// On screen: not minimised, and on the workspace shown (or on every one).
bool onScreen(const ShellWindow& window, int32_t activeWorkspace) {
  return !window.minimized && (window.workspace < 0 || window.workspace == activeWorkspace);
}

// A window whose process the Shell does not know cannot be switched back to by its process.
bool hasProcess(const ShellWindow& window) {
  return window.pid > 0;
}

// The windows used last, most recent first, as catchUpOnFocus() reports them: the one in front
// and the one before it, and when both are of one process, the last window of another process
// too. At most three, however many windows there are. The program's own windows are left out.
std::vector<const ShellWindow*> usedLast(const ShellWindows& listed) {
  std::vector<const ShellWindow*> used;
  for (const ShellWindow& window : listed.windows) {
    if (!hasProcess(window) || window.pid == getpid())
      continue;
    if (used.size() < 2 || window.pid != used.front()->pid)
      used.push_back(&window);
    if (used.back()->pid != used.front()->pid)
      break;
  }
  return used;
}

}  // namespace

WindowSystem::WindowSystem(const std::string& busAddress, const std::string& waylandDisplay)
    : seatKeymap_(waylandDisplay) {
  client_ = std::make_unique<ShellExtensionClient>(connectionTo(busAddress, connectionName_),
                                                   clientHandlers());
}

ShellExtensionClient::Handlers WindowSystem::clientHandlers() {
  ShellExtensionClient::Handlers handlers;
  handlers.focusChanged = [this](uint64_t window, int32_t pid) { focusChanged(window, pid); };
  handlers.acceleratorActivated = [this](uint32_t action) { acceleratorActivated(action); };
  handlers.extensionEnabled = [this](bool enabled) { extensionEnabled(enabled); };
  handlers.extensionServing = [this] { extensionServing(); };
  handlers.extensionDisabling = [this](bool untilUnlocked) { extensionDisabling(untilUnlocked); };
  return handlers;
}

// The old connection's grabs are the extension's to release: it does so when their owner leaves
// the name.
void WindowSystem::useConnection(const QDBusConnection& connection) {
  if (connection.name() == client_->connection().name())
    return;
  // The questions still out on the old connection go unanswered with its client.
  ++frontRequest_;
  missedFocus_ = activated_ != nullptr;
  client_ = std::make_unique<ShellExtensionClient>(connection, clientHandlers());
  if (!connectionName_.empty())
    QDBusConnection::disconnectFromBus(QString::fromStdString(std::exchange(connectionName_, {})));
  // Presses that came on the old connection went with it.
  heldPresses_.clear();
  frontPending_ = false;
  loseHotKeys();
}

WindowSystem::~WindowSystem() {
  for (const auto& [id, hotKey] : hotKeys_) {
    if (hotKey.action)
      client_->ungrabAccelerator(hotKey.action);
  }
  client_.reset();
  if (!connectionName_.empty())
    QDBusConnection::disconnectFromBus(QString::fromStdString(connectionName_));
}

std::vector<platform::ListedWindow> WindowSystem::windowList() {
  const std::optional<ShellWindows> listed = client_->windows();
  if (!listed)
    return {};
  std::vector<uint64_t> ids;
  std::vector<platform::ListedWindow> windows;
  for (const ShellWindow& window : listed->windows) {
    ids.push_back(window.id);
    if (!hasProcess(window))
      continue;
    // The Shell lists application windows only: all of them sit on the ordinary layer.
    windows.push_back(
        {window.pid, numbers_.numberFor(window.id), 0, onScreen(window, listed->activeWorkspace)});
  }
  numbers_.keepOnly(ids);
  return windows;
}

std::vector<platform::WindowNumber> WindowSystem::processWindows(platform::ProcessId pid) {
  std::vector<platform::WindowNumber> windows;
  for (const platform::ListedWindow& window : windowList()) {
    if (window.pid == pid)
      windows.push_back(window.window);
  }
  return windows;
}

bool WindowSystem::raiseWindow(platform::WindowNumber window) {
  return activateWindow(window);
}

bool WindowSystem::activateWindow(platform::WindowNumber window) {
  const std::optional<uint64_t> id = numbers_.shellIdOf(window);
  return id && client_->activate(*id);
}

bool WindowSystem::activateApplication(platform::ProcessId pid) {
  const std::vector<platform::WindowNumber> windows = processWindows(pid);
  return !windows.empty() && raiseWindow(windows.front());
}

void WindowSystem::observeActivations(std::function<void(const platform::Activation&)> activated) {
  activated_ = std::move(activated);
  frontWindow_ = 0;
  frontPending_ = true;
  const uint64_t request = ++frontRequest_;
  client_->windowsLater([this, request](std::optional<ShellWindows> listed) {
    if (request != frontRequest_)
      return;
    frontWindow_ = listed ? listed->focusWindow : 0;
    missedFocus_ = !listed;
    frontKnown();
  });
}

// The Shell lists its windows most recently used first: the ones used last while the extension
// was away are reported in the order they were used, so that the program knows which window is
// in front and which one was before it, and which application. The program's own windows are
// left out: while the extension was away they were its notice of that, which may not have left
// the list.
void WindowSystem::catchUpOnFocus() {
  if (!activated_ || !missedFocus_)
    return;
  missedFocus_ = false;
  frontPending_ = true;
  const uint64_t request = ++frontRequest_;
  client_->windowsLater([this, request](std::optional<ShellWindows> listed) {
    if (request != frontRequest_)
      return;
    missedFocus_ = !listed;
    const std::vector<const ShellWindow*> used =
        listed ? usedLast(*listed) : std::vector<const ShellWindow*>{};
    if (!used.empty() && used.front()->id != frontWindow_) {
      frontWindow_ = used.front()->id;
      std::vector<platform::Activation> reports;
      for (auto window = used.rbegin(); window != used.rend(); ++window)
        reports.push_back({(*window)->pid, std::nullopt, numbers_.numberFor((*window)->id)});
      // The callback may replace itself.
      const auto activated = activated_;
      for (const platform::Activation& report : reports)
        activated(report);
    }
    frontKnown();
  });
}

// The presses held while the front was being asked for are delivered now, in the order they came.
void WindowSystem::frontKnown() {
  frontPending_ = false;
  for (const uint32_t action : std::exchange(heldPresses_, {}))
    acceleratorActivated(action);
}

// The focus on no window (the overview, the desktop) leaves the front window as it was: coming
// back to it is no change.
void WindowSystem::focusChanged(uint64_t window, int32_t pid) {
  if (!activated_ || frontPending_ || window == 0 || pid <= 0 || window == frontWindow_)
    return;
  frontWindow_ = window;
  // The callback may replace itself.
  const auto activated = activated_;
  activated({pid, std::nullopt, numbers_.numberFor(window)});
}

namespace {

using Problem = platform::HotKeyProblem;

const char* const kNoAnswer = "GNOME Shell's Pendulumware extension does not answer";
const char* const kHeldElsewhere = "another program holds it";

std::string refusalFor(Problem problem) {
  switch (problem) {
    case Problem::Unavailable:
      return kNoAnswer;
    case Problem::HeldElsewhere:
      return kHeldElsewhere;
    default:
      return {};
  }
}

}  // namespace

// The Shell cannot tell when another program lets a combination go, only when its extension is
// back: a combination held elsewhere is refused for good, one the extension could not take
// waits for it.
platform::HotKeyRegistration WindowSystem::registerHotKey(platform::KeyCombination combination,
                                                          platform::HotKeyCallbacks callbacks) {
  if (!hasCommandModifier(combination))
    return {0, false, Problem::NeedsModifier, "a shortcut needs Ctrl, Alt or Super"};
  const std::optional<std::string> accelerator = shellAccelerator(combination);
  if (!accelerator)
    return {0, false, Problem::NoSuchKey, "the keyboard has no such key"};
  const std::optional<uint32_t> action = client_->grabAccelerator(*accelerator);
  if (action == 0u)
    return {0, false, Problem::HeldElsewhere, kHeldElsewhere};
  const uint64_t id = nextHotKeyId_++;
  const Problem problem = action ? Problem::None : Problem::Unavailable;
  hotKeys_[id] = {*accelerator, action.value_or(0), problem, std::move(callbacks)};
  return {id, problem == Problem::None, problem, refusalFor(problem)};
}

void WindowSystem::unregisterHotKey(uint64_t id) {
  const auto hotKey = hotKeys_.find(id);
  if (hotKey == hotKeys_.end())
    return;
  if (hotKey->second.action)
    client_->ungrabAccelerator(hotKey->second.action);
  hotKeys_.erase(hotKey);
}

// A press that comes while the front window is being asked for waits for the answer: the Shell
// sends the press before the answer when it comes right after the extension serves the program
// again, and the switch would go by what the program knew before the extension went away.
void WindowSystem::acceleratorActivated(uint32_t action) {
  if (frontPending_) {
    heldPresses_.push_back(action);
    return;
  }
  for (const auto& [id, hotKey] : hotKeys_) {
    if (hotKey.action != action)
      continue;
    // The callback may unregister this hot key.
    const auto pressed = hotKey.callbacks.pressed;
    if (pressed)
      pressed();
    return;
  }
}

void WindowSystem::observeExtension(std::function<void(const ExtensionChange&)> changed) {
  extensionChanged_ = std::move(changed);
}

// A copy of the extension that serves the program has only the grabs it gave since.
void WindowSystem::extensionServing() {
  takeHotKeysAgain();
  catchUpOnFocus();
  knownState_ = ExtensionState{ExtensionStatus::Answering, {}};
  tellExtensionChanged(false);
}

// Its grabs go with it; whether it comes back, its state change says.
void WindowSystem::extensionDisabling(bool untilUnlocked) {
  disablingUntilUnlocked_ = untilUnlocked;
  missedFocus_ = true;
  loseHotKeys();
}

// Enabled, the extension says it serves the program once it knows the owner of the program's
// name. Another state: it is gone, for the lock screen or until the user turns it on again.
void WindowSystem::extensionEnabled(bool enabled) {
  if (enabled)
    return;
  const bool untilUnlocked = std::exchange(disablingUntilUnlocked_, false);
  missedFocus_ = true;
  loseHotKeys();
  knownState_ = client_->state();
  tellExtensionChanged(untilUnlocked);
}

void WindowSystem::tellExtensionChanged(bool untilUnlocked) {
  // The callback may replace itself.
  if (const auto changed = extensionChanged_)
    changed({*knownState_, untilUnlocked});
}

void WindowSystem::loseHotKeys() {
  std::map<uint64_t, Problem> before;
  for (auto& [id, hotKey] : hotKeys_) {
    before[id] = hotKey.problem;
    hotKey.action = 0;
    hotKey.problem = Problem::Unavailable;
  }
  tellHotKeysChanged(before);
}

// The hot keys whose grab went with an earlier copy of the extension (Disabling said so), or
// that never had one. Those held stay: a press of theirs may be on its way. When the Shell
// refuses one now, something else took the combination meanwhile; it waits for the next copy.
void WindowSystem::takeHotKeysAgain() {
  std::map<uint64_t, Problem> before;
  for (auto& [id, hotKey] : hotKeys_) {
    before[id] = hotKey.problem;
    if (hotKey.action)
      continue;
    const std::optional<uint32_t> action = client_->grabAccelerator(hotKey.accelerator);
    hotKey.action = action.value_or(0);
    hotKey.problem = !action        ? Problem::Unavailable
                     : *action == 0 ? Problem::HeldElsewhere
                                    : Problem::None;
    if (hotKey.problem == Problem::HeldElsewhere)
      std::fprintf(stderr, "pendulumware: GNOME Shell no longer gives the shortcut %s\n",
                   hotKey.accelerator.c_str());
  }
  tellHotKeysChanged(before);
}

void WindowSystem::tellHotKeysChanged(const std::map<uint64_t, Problem>& before) {
  std::vector<std::pair<std::function<void(const platform::HotKeyRegistration&)>,
                        platform::HotKeyRegistration>>
      changes;
  for (const auto& [id, hotKey] : hotKeys_) {
    const auto was = before.find(id);
    if (hotKey.callbacks.changed && was != before.end() && was->second != hotKey.problem)
      changes.emplace_back(
          hotKey.callbacks.changed,
          platform::HotKeyRegistration{id, hotKey.problem == Problem::None, hotKey.problem,
                                       refusalFor(hotKey.problem)});
  }
  for (const auto& [changed, registration] : changes)
    changed(registration);
}

std::string WindowSystem::keyCharacter(uint32_t keyCode) {
  if (const std::optional<LayoutNames> layout = client_->keyboardLayout())
    return keyCaps_.text(*layout, keyCode);
  return keyCaps_.textOnKeymap(seatKeymap_.keymap(kKeymapPatience), keyCode);
}

ExtensionState WindowSystem::extensionState() {
  knownState_ = client_->state();
  return *knownState_;
}

}  // namespace gnome
