#include "platform/gnome/gnome_window_system.h"

#include <QDBusConnection>
#include <QString>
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

platform::ProcessId focusedPid(const ShellWindows& listed) {
  for (const ShellWindow& window : listed.windows) {
    if (listed.focusWindow && window.id == listed.focusWindow)
      return window.pid;
  }
  return 0;
}

// A window whose process the Shell does not know cannot be switched back to by its process.
bool hasProcess(const ShellWindow& window) {
  return window.pid > 0;
}

}  // namespace

WindowSystem::WindowSystem(const std::string& busAddress, const std::string& waylandDisplay)
    : seatKeymap_(waylandDisplay) {
  ShellExtensionClient::Handlers handlers;
  handlers.focusChanged = [this](uint64_t, int32_t pid) { focusChanged(pid); };
  handlers.acceleratorActivated = [this](uint32_t action) { acceleratorActivated(action); };
  handlers.extensionEnabled = [this](bool enabled) { extensionEnabled(enabled); };
  handlers.extensionServing = [this] { extensionServing(); };
  handlers.extensionDisabling = [this](bool untilUnlocked) { extensionDisabling(untilUnlocked); };
  client_ = std::make_unique<ShellExtensionClient>(connectionTo(busAddress, connectionName_),
                                                   std::move(handlers));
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
  const std::optional<uint64_t> id = numbers_.shellIdOf(window);
  return id && client_->activate(*id);
}

bool WindowSystem::activateApplication(platform::ProcessId pid) {
  const std::vector<platform::WindowNumber> windows = processWindows(pid);
  return !windows.empty() && raiseWindow(windows.front());
}

void WindowSystem::observeActivations(
    std::function<void(const platform::ActivatedApplication&)> activated) {
  activated_ = std::move(activated);
  frontPid_ = 0;
  frontPending_ = true;
  const uint64_t request = ++frontRequest_;
  client_->windowsLater([this, request](std::optional<ShellWindows> listed) {
    if (request != frontRequest_)
      return;
    frontPending_ = false;
    frontPid_ = listed ? focusedPid(*listed) : 0;
  });
}

// The focus on no window (the overview, the desktop) leaves the frontmost application as it
// was: coming back to it is no change.
void WindowSystem::focusChanged(int32_t pid) {
  if (!activated_ || frontPending_ || pid <= 0 || pid == frontPid_)
    return;
  frontPid_ = pid;
  // The callback may replace itself.
  const auto activated = activated_;
  activated({pid, std::nullopt});
}

platform::HotKeyRegistration WindowSystem::registerHotKey(platform::KeyCombination combination,
                                                          std::function<void()> pressed,
                                                          std::function<void(bool)> heldChanged) {
  if (!hasCommandModifier(combination))
    return {0, "a shortcut needs Ctrl, Alt or Super"};
  const std::optional<std::string> accelerator = shellAccelerator(combination);
  if (!accelerator)
    return {0, "the keyboard has no such key"};
  const std::optional<uint32_t> action = client_->grabAccelerator(*accelerator);
  const char* const noAnswer = "GNOME Shell's Pendulumware extension does not answer";
  if (!action && !heldChanged)
    return {0, noAnswer};
  if (action == 0u)
    return {0, "another program holds it"};
  const uint64_t id = nextHotKeyId_++;
  hotKeys_[id] = {*accelerator, action.value_or(0), std::move(pressed), std::move(heldChanged)};
  return {id, action ? "" : noAnswer};
}

void WindowSystem::unregisterHotKey(uint64_t id) {
  const auto hotKey = hotKeys_.find(id);
  if (hotKey == hotKeys_.end())
    return;
  if (hotKey->second.action)
    client_->ungrabAccelerator(hotKey->second.action);
  hotKeys_.erase(hotKey);
}

void WindowSystem::acceleratorActivated(uint32_t action) {
  for (const auto& [id, hotKey] : hotKeys_) {
    if (hotKey.action != action)
      continue;
    // The callback may unregister this hot key.
    const auto pressed = hotKey.pressed;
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
  knownState_ = ExtensionState{ExtensionStatus::Answering, {}};
  tellExtensionChanged(false);
}

// Its grabs go with it; whether it comes back, its state change says.
void WindowSystem::extensionDisabling(bool untilUnlocked) {
  disablingUntilUnlocked_ = untilUnlocked;
  loseHotKeys();
}

// Enabled, the extension says it serves the program once it knows the owner of the program's
// name. Another state: it is gone, for the lock screen or until the user turns it on again.
void WindowSystem::extensionEnabled(bool enabled) {
  if (enabled)
    return;
  const bool untilUnlocked = std::exchange(disablingUntilUnlocked_, false);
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
  std::vector<std::function<void(bool)>> lost;
  for (auto& [id, hotKey] : hotKeys_) {
    if (hotKey.action && hotKey.heldChanged)
      lost.push_back(hotKey.heldChanged);
    hotKey.action = 0;
  }
  for (const auto& heldChanged : lost)
    heldChanged(false);
}

// The hot keys whose grab went with an earlier copy of the extension (Disabling said so), or
// that never had one. Those held stay: a press of theirs may be on its way. When the Shell
// refuses one now, something else took the combination meanwhile.
void WindowSystem::takeHotKeysAgain() {
  std::vector<std::function<void(bool)>> taken;
  for (auto& [id, hotKey] : hotKeys_) {
    if (hotKey.action)
      continue;
    hotKey.action = client_->grabAccelerator(hotKey.accelerator).value_or(0);
    if (!hotKey.action)
      std::fprintf(stderr, "pendulumware: GNOME Shell no longer gives the shortcut %s\n",
                   hotKey.accelerator.c_str());
    else if (hotKey.heldChanged)
      taken.push_back(hotKey.heldChanged);
  }
  // Told once every grab is made: a callback may register or unregister hot keys.
  for (const auto& heldChanged : taken)
    heldChanged(true);
}

std::string WindowSystem::keyCharacter(uint32_t keyCode) {
  if (const std::optional<LayoutNames> layout = client_->keyboardLayout())
    return keyCaps_.text(*layout, keyCode);
  return keyCaps_.textOnKeymap(seatKeymap_.keymap(kKeymapPatience), keyCode);
}

platform::ModifierNames WindowSystem::modifierNames() const {
  return {"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"};
}

ExtensionState WindowSystem::extensionState() {
  knownState_ = client_->state();
  return *knownState_;
}

}  // namespace gnome
