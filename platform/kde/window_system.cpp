#include "platform/kde/window_system.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>

#include "platform/kde/global_accel.h"
#include "platform/kde/qt_key_codes.h"
#include "platform/kde/wayland_connection.h"
#include "platform/kde/window_management.h"

namespace kde {

namespace {

// Panels and docks are no windows of the list here; kept-above windows float over the others.
constexpr int64_t kNormalLayer = 0;
constexpr int64_t kKeptAboveLayer = 3;

// How long catchUp() waits for the compositor: it answers in well under a millisecond.
constexpr std::chrono::milliseconds kCatchUpDeadline{5000};

platform::HotKeyRegistration refused(platform::HotKeyProblem problem, std::string reason) {
  return {0, false, problem, std::move(reason)};
}

platform::ListedWindow listed(const PlasmaWindow& window) {
  return {.pid = window.pid,
          .window = window.number,
          .layer = window.keptAbove() ? kKeptAboveLayer : kNormalLayer,
          .onScreen = !window.minimized()};
}

// The windows of `pid`, front to back, those on screen first.
std::vector<const PlasmaWindow*> windowsOf(const WindowManagement& windows, pid_t pid) {
  std::vector<const PlasmaWindow*> result = windows.frontToBack();
  std::erase_if(result, [pid](const PlasmaWindow* window) { return window->pid != pid; });
  std::stable_partition(result.begin(), result.end(),
                        [](const PlasmaWindow* window) { return !window->minimized(); });
  return result;
}

}  // namespace

WindowSystem::WindowSystem()
    : connection_(std::make_unique<WaylandConnection>()),
      globalAccel_(
          std::make_unique<GlobalAccel>([this](const QString& action) { hotKeyPressed(action); })) {
  windows_ = std::make_unique<WindowManagement>(*connection_);
  connection_->onLost([this] { windows_->connectionLost(); });
  windows_->onActivated([this](const PlasmaWindow& window) { windowActivated(window); });
}

WindowSystem::~WindowSystem() {
  unregisterAllHotKeys();
  // The window objects go before the connection they live on.
  windows_.reset();
}

bool WindowSystem::connected() const {
  return connection_->connected();
}

bool WindowSystem::windowManagementGranted() const {
  return windows_->offered();
}

bool WindowSystem::catchUp() {
  return connection_->roundtrip(kCatchUpDeadline);
}

std::vector<platform::ListedWindow> WindowSystem::windowList() {
  std::vector<platform::ListedWindow> list;
  for (const PlasmaWindow* window : windows_->frontToBack()) {
    // A window no process owns (one of the compositor's own) belongs to no application.
    if (window->pid > 0)
      list.push_back(listed(*window));
  }
  return list;
}

std::vector<platform::WindowNumber> WindowSystem::processWindows(platform::ProcessId pid) {
  std::vector<platform::WindowNumber> numbers;
  if (pid <= 0)
    return numbers;
  for (const PlasmaWindow* window : windowsOf(*windows_, pid))
    numbers.push_back(window->number);
  return numbers;
}

bool WindowSystem::raiseWindow(platform::WindowNumber window) {
  return windows_->activate(window);
}

bool WindowSystem::activateApplication(platform::ProcessId pid) {
  if (pid <= 0)
    return false;
  const std::vector<const PlasmaWindow*> windows = windowsOf(*windows_, pid);
  return !windows.empty() && windows_->activate(windows.front()->number);
}

bool WindowSystem::activateWindow(platform::WindowNumber window) {
  return windows_->find(window) && windows_->activate(window);
}

void WindowSystem::observeActivations(std::function<void(const platform::Activation&)> activated) {
  activated_ = std::move(activated);
  const PlasmaWindow* active = windows_->activeWindow();
  lastActiveWindow_ = active ? active->number : platform::kNoWindow;
  pendingActivations_.clear();
}

void WindowSystem::windowActivated(const PlasmaWindow& window) {
  if (!activated_ || window.pid <= 0 || window.number == lastActiveWindow_)
    return;
  if (window.pid == ::getpid() && ownAlertShown_ && ownAlertShown_())
    return;
  lastActiveWindow_ = window.number;
  platform::Activation application{
      .pid = window.pid, .localizedName = std::nullopt, .window = window.number};
  if (!window.appId.empty())
    application.localizedName = window.appId;
  pendingActivations_.push_back(std::move(application));
  // Reported once the dispatch that found it has finished, so the callback may call in again
  // and run nested event loops.
  if (pendingActivations_.size() == 1) {
    QMetaObject::invokeMethod(
        globalAccel_.get(), [this] { deliverActivations(); }, Qt::QueuedConnection);
  }
}

void WindowSystem::deliverActivations() {
  std::vector<platform::Activation> activations;
  activations.swap(pendingActivations_);
  for (const platform::Activation& application : activations) {
    // A callback may replace the observer.
    if (auto activated = activated_)
      activated(application);
  }
}

platform::HotKeyRegistration WindowSystem::registerHotKey(platform::KeyCombination combination,
                                                          platform::HotKeyCallbacks callbacks) {
  using Problem = platform::HotKeyProblem;
  if (!combination.modifiers.any(platform::kShortcutModifiers))
    return refused(Problem::NeedsModifier, "a shortcut needs Ctrl, Alt or Super");
  const std::optional<int> qtKey = qtKeyCombination(combination);
  if (!qtKey)
    return refused(Problem::NoSuchKey, "the keyboard has no such key");
  const QString action = freeActionName();
  std::string refusal = globalAccel_->assign(action, *qtKey);
  if (!refusal.empty())
    return refused(Problem::HeldElsewhere, std::move(refusal));
  const uint64_t id = ++lastHotKeyId_;
  hotKeys_[id] = HotKey{action, std::move(callbacks.pressed)};
  return {id, true, Problem::None, {}};
}

void WindowSystem::unregisterHotKey(uint64_t id) {
  const auto found = hotKeys_.find(id);
  if (found == hotKeys_.end())
    return;
  globalAccel_->remove(found->second.action);
  hotKeys_.erase(found);
}

void WindowSystem::unregisterAllHotKeys() {
  for (const auto& [id, hotKey] : hotKeys_)
    globalAccel_->remove(hotKey.action);
  hotKeys_.clear();
}

QString WindowSystem::freeActionName() const {
  // The lowest free number: a later run reuses the names, and replaces what this one left.
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("shortcut-%1").arg(n);
    const bool used = std::any_of(hotKeys_.begin(), hotKeys_.end(), [&name](const auto& entry) {
      return entry.second.action == name;
    });
    if (!used)
      return name;
  }
}

void WindowSystem::hotKeyPressed(const QString& action) {
  for (const auto& [id, hotKey] : hotKeys_) {
    if (hotKey.action == action) {
      // The callback may unregister this very hot key.
      std::function<void()> pressed = hotKey.pressed;
      if (pressed)
        pressed();
      return;
    }
  }
}

void WindowSystem::endShortcutPauseLeftBehind() {
  globalAccel_->endPause();
}

}  // namespace kde
