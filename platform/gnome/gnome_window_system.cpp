#include "platform/gnome/gnome_window_system.h"

#include <QDBusConnection>
#include <QString>
#include <atomic>
#include <cstdio>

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

WindowSystem::WindowSystem(const std::string& busAddress) {
  ShellExtensionClient::Handlers handlers;
  handlers.focusChanged = [this](uint64_t, int32_t pid) { focusChanged(pid); };
  handlers.acceleratorActivated = [this](uint32_t action) { acceleratorActivated(action); };
  handlers.extensionEnabled = [this](bool enabled) { extensionEnabled(enabled); };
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

void WindowSystem::observeActivations(std::function<void(const platform::Activation&)> activated) {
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
  activated({pid, std::nullopt, platform::kNoWindow});
}

platform::HotKeyRegistration WindowSystem::registerHotKey(platform::KeyCombination combination,
                                                          platform::HotKeyCallbacks callbacks) {
  using Problem = platform::HotKeyProblem;
  if (!hasCommandModifier(combination))
    return {0, false, Problem::NeedsModifier, "a shortcut needs Ctrl, Alt or Super"};
  const std::optional<std::string> accelerator = shellAccelerator(combination);
  if (!accelerator)
    return {0, false, Problem::NoSuchKey, "the keyboard has no such key"};
  const std::optional<uint32_t> action = client_->grabAccelerator(*accelerator);
  if (!action)
    return {0, false, Problem::Unavailable, "GNOME Shell's Pendulumware extension does not answer"};
  if (*action == 0)
    return {0, false, Problem::HeldElsewhere, "another program holds it"};
  const uint64_t id = nextHotKeyId_++;
  hotKeys_[id] = {*accelerator, *action, std::move(callbacks.pressed)};
  return {id, true, Problem::None, {}};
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

// The extension's grabs went with it when it was disabled; a new copy of it starts with none.
void WindowSystem::extensionEnabled(bool enabled) {
  if (enabled) {
    takeHotKeysAgain();
    return;
  }
  for (auto& [id, hotKey] : hotKeys_)
    hotKey.action = 0;
}

// Every grab of the program's is released before any is taken, so that an action number the
// Shell hands out again cannot be released by mistake. When the Shell refuses one now,
// something else took the combination meanwhile.
void WindowSystem::takeHotKeysAgain() {
  for (auto& [id, hotKey] : hotKeys_) {
    if (hotKey.action)
      client_->ungrabAccelerator(hotKey.action);
    hotKey.action = 0;
  }
  for (auto& [id, hotKey] : hotKeys_) {
    hotKey.action = client_->grabAccelerator(hotKey.accelerator).value_or(0);
    if (!hotKey.action)
      std::fprintf(stderr, "pendulumware: GNOME Shell no longer gives the shortcut %s\n",
                   hotKey.accelerator.c_str());
  }
}

std::string WindowSystem::keyCharacter(uint32_t keyCode) {
  const std::optional<LayoutNames> layout = client_->keyboardLayout();
  return layout ? keyCaps_.text(*layout, keyCode) : std::string();
}

platform::ModifierNames WindowSystem::modifierNames() const {
  return {"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"};
}

ExtensionState WindowSystem::extensionState() {
  return client_->state();
}

}  // namespace gnome
