#include "platform/sway/sway_window_system.h"

#include <QJsonArray>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <unordered_map>

#include "platform/sway/key_names.h"

namespace sway {

namespace {

// Enough for any session; the cap only keeps a hostile stream of ids from growing it forever.
constexpr size_t kFocusHistoryLimit = 1024;

const char kNeedsModifier[] = "a shortcut needs Ctrl, Alt or Super";
const char kNoSuchKey[] = "the keyboard has no such key";
const char kHeldAlready[] = "the program holds it already";
const char kUnreachable[] = "sway cannot be reached";

// Tells this object's bindings from those of another copy of the program, of an earlier run
// whose bindings outlived it, and from the user's own `nop` bindings.
std::string newMarkerPrefix() {
  std::random_device device;
  // Two 32-bit draws fill the upper and lower halves of the 64-bit nonce.
  const uint64_t nonce = (static_cast<uint64_t>(device()) << 32) ^ device();
  // Sixteen hexadecimal digits, zero-padded, and the terminating null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(nonce));
  return std::string("pendulumware-") + hex + "-";
}

// The criterion in brackets limits the command to one container: window 42 gives `[con_id=42]
// focus`.
std::string focusCommand(platform::WindowNumber window) {
  return "[con_id=" + std::to_string(window) + "] focus";
}

}  // namespace

WindowSystem::WindowSystem(std::string socketPath, std::chrono::milliseconds replyTimeout)
    : requests_(socketPath, replyTimeout),
      events_(socketPath, replyTimeout),
      markerPrefix_(newMarkerPrefix()) {
  // A failed subscription does not end construction: windows can still be listed and raised over
  // the other connection, while registerHotKey() refuses.
  std::string error;
  // Workspace events tell of a configuration reload, which drops every binding made at run time.
  if (!events_.subscribe(
          {"window", "binding", "workspace"},
          [this](EventType type, const QJsonObject& event) { handleEvent(type, event); },
          [this](const std::string& reason) { reportTrouble(reason); }, error))
    reportTrouble(error);
}

WindowSystem::~WindowSystem() {
  // Closing the connection does not remove run-time bindings, so each is unbound by name. With ten
  // hot keys and a silent sway, stopping at the first costs one timeout instead of ten.
  for (const HotKey& hotKey : hotKeys_) {
    // A sway that does not answer one will not answer the next.
    if (!requests_.runCommand("unbindsym --no-repeat " + hotKey.combination).answered)
      break;
  }
}

// ---- Windows --------------------------------------------------------------------------------

std::vector<View> WindowSystem::viewsFrontToBack() {
  std::string error;
  const std::optional<QJsonDocument> tree = requests_.request(Request::GetTree, {}, error);
  if (!tree) {
    reportTrouble(error);
    return {};
  }
  std::vector<View> views = viewsInFocusOrder(tree->object());
  // The tree orders the children of each container; the history orders across containers,
  // workspaces and outputs, which the tree cannot. Windows not focused since the history
  // began are older than all in it and keep the tree's order.
  std::unordered_map<platform::WindowNumber, size_t> recency;
  // Ranks start at 1 because 0 belongs to the focused view. With a history of 7, 3 the ranks are 1
  // and 2, and a window missing from it gets 3.
  for (size_t i = 0; i < focusHistory_.size(); ++i)
    recency.emplace(focusHistory_[i], i + 1);
  const auto rank = [&recency](const View& view) -> size_t {
    // The tree's own focus mark outranks the history, since the event for the latest focus may
    // still be waiting in the loop.
    if (view.focused)
      return 0;
    const auto at = recency.find(view.window);
    return at == recency.end() ? recency.size() + 1 : at->second;
  };
  // The sort must be stable: windows missing from the history share one rank, and only stability
  // keeps them in the tree's order.
  std::stable_sort(views.begin(), views.end(),
                   [&rank](const View& a, const View& b) { return rank(a) < rank(b); });
  return views;
}

std::vector<platform::ListedWindow> WindowSystem::windowList() {
  std::vector<platform::ListedWindow> list;
  for (const View& view : viewsFrontToBack())
    list.push_back({view.pid, view.window, 0, view.visible});
  return list;
}

// Filtering keeps the front-to-back order, which activateApplication() relies on when it takes the
// first entry as the front window.
std::vector<platform::WindowNumber> WindowSystem::processWindows(platform::ProcessId pid) {
  std::vector<platform::WindowNumber> windows;
  for (const View& view : viewsFrontToBack()) {
    if (view.pid == pid)
      windows.push_back(view.window);
  }
  return windows;
}

bool WindowSystem::raiseWindow(platform::WindowNumber window) {
  if (window == platform::kNoWindow)
    return false;
  const CommandOutcome outcome = requests_.runCommand(focusCommand(window));
  // A refusal, as for a window that has gone, is an ordinary answer and just gives false; only a
  // missing answer counts as trouble.
  if (!outcome.answered)
    reportTrouble(outcome.error);
  return outcome.succeeded;
}

// Leaves frontPid_ alone. The focus event that follows passes through windowChanged(), which
// updates it and tells the observer.
bool WindowSystem::activateApplication(platform::ProcessId pid) {
  const std::vector<platform::WindowNumber> windows = processWindows(pid);
  return !windows.empty() && raiseWindow(windows.front());
}

void WindowSystem::observeActivations(std::function<void(const platform::Activation&)> activated) {
  frontPid_ = 0;
  for (const View& view : viewsFrontToBack()) {
    if (view.focused)
      frontPid_ = view.pid;
  }
  activated_ = std::move(activated);
}

void WindowSystem::setPassingWindows(
    std::function<bool(platform::ProcessId pid, const std::string& title)> passing) {
  passing_ = std::move(passing);
}

// ---- Hot keys -------------------------------------------------------------------------------

std::string WindowSystem::bindCommand(const HotKey& hotKey) const {
  // For id 3 the bound command is `nop`, the marker prefix and a 3. sway does nothing for a `nop`
  // but repeats its text in the binding event, where bindingRan() looks for it.
  return "bindsym --no-repeat " + hotKey.combination + " nop " + markerPrefix_ +
         std::to_string(hotKey.id);
}

platform::HotKeyRegistration WindowSystem::registerHotKey(platform::KeyCombination combination,
                                                          std::function<void()> pressed) {
  using Problem = platform::HotKeyProblem;
  const auto refused = [](Problem problem, std::string why) {
    return platform::HotKeyRegistration{0, false, problem, std::move(why)};
  };
  if (!combination.modifiers.any(platform::kShortcutModifiers))
    return refused(Problem::NeedsModifier, kNeedsModifier);
  const std::optional<std::string> text = bindsymCombination(combination);
  if (!text)
    return refused(Problem::NoSuchKey, kNoSuchKey);
  if (std::any_of(hotKeys_.begin(), hotKeys_.end(),
                  [&text](const HotKey& held) { return held.combination == *text; }))
    return refused(Problem::HeldElsewhere, kHeldAlready);
  // Without events no press would ever arrive.
  if (!events_.isSubscribed())
    return refused(Problem::Unavailable, kUnreachable);
  HotKey hotKey{nextHotKeyId_, *text, std::move(pressed)};
  const CommandOutcome outcome = requests_.runCommand(bindCommand(hotKey));
  if (!outcome.answered) {
    reportTrouble(outcome.error);
    return refused(Problem::Unavailable, kUnreachable);
  }
  if (!outcome.succeeded)
    return refused(Problem::HeldElsewhere, "sway refused it: " + outcome.error);
  ++nextHotKeyId_;
  hotKeys_.push_back(std::move(hotKey));
  return {hotKeys_.back().id, true, Problem::None, {}};
}

void WindowSystem::unregisterHotKey(uint64_t id) {
  const auto at = std::find_if(hotKeys_.begin(), hotKeys_.end(),
                               [id](const HotKey& hotKey) { return hotKey.id == id; });
  if (at == hotKeys_.end())
    return;
  // Names the binding with the same flag and combination that bindCommand() used to make it.
  const CommandOutcome outcome = requests_.runCommand("unbindsym --no-repeat " + at->combination);
  // The registration goes even without an answer; a binding left behind in sway then carries an id
  // that matches nothing.
  if (!outcome.answered)
    reportTrouble(outcome.error);
  // Presses that were already on their way find no registration.
  hotKeys_.erase(at);
}

platform::ModifierNames WindowSystem::modifierNames() {
  return {"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"};
}

// ---- Events ---------------------------------------------------------------------------------

void WindowSystem::handleEvent(EventType type, const QJsonObject& event) {
  switch (type) {
    case EventType::Window:
      windowChanged(event);
      break;
    case EventType::Binding:
      bindingRan(event);
      break;
    case EventType::Workspace:
      if (event.value("change").toString() == "reload")
        bindAgainAfterReload();
      break;
    // Not among the events subscribed to; the end of the connection reaches reportTrouble()
    // through the loss handler.
    case EventType::Shutdown:
      break;
  }
}

void WindowSystem::windowChanged(const QJsonObject& event) {
  const QString change = event.value("change").toString();
  const QJsonObject container = event.value("container").toObject();
  const std::optional<platform::WindowNumber> window = containerId(container);
  if (!window)
    return;
  focusHistory_.erase(std::remove(focusHistory_.begin(), focusHistory_.end(), *window),
                      focusHistory_.end());
  if (change != "focus")
    return;
  focusHistory_.insert(focusHistory_.begin(), *window);
  if (focusHistory_.size() > kFocusHistoryLimit)
    focusHistory_.pop_back();
  const std::optional<platform::ProcessId> pid = containerPid(container);
  if (!pid || *pid == frontPid_)
    return;
  if (passing_ && passing_(*pid, container.value("name").toString().toStdString()))
    return;
  frontPid_ = *pid;
  if (activated_) {
    // A copy: the callback may replace the observer.
    const auto activated = activated_;
    activated({*pid, applicationName(container), *window});
  }
}

void WindowSystem::bindingRan(const QJsonObject& event) {
  const std::string command =
      event.value("binding").toObject().value("command").toString().toStdString();
  // The user's own `nop` bindings and those of other copies lack this nonce and are skipped.
  const std::string prefix = "nop " + markerPrefix_;
  if (event.value("change").toString() != "run" || command.rfind(prefix, 0) != 0)
    return;
  uint64_t id = 0;
  const char* digits = command.data() + prefix.size();
  const char* end = command.data() + command.size();
  const auto [stop, fault] = std::from_chars(digits, end, id);
  // All text after the prefix must be one number: `12` gives id 12, while nothing, `12x` or a
  // value beyond 64 bits is ignored.
  if (fault != std::errc() || stop != end)
    return;
  const auto at = std::find_if(hotKeys_.begin(), hotKeys_.end(),
                               [id](const HotKey& hotKey) { return hotKey.id == id; });
  if (at == hotKeys_.end())
    return;
  // A copy: the callback may unregister this very hot key.
  const auto pressed = at->pressed;
  if (pressed)
    pressed();
}

// Sends the same text and ids as before, so callers' registrations stay valid. One refusal does
// not stop the rest. The requests wait in poll without running the event loop, so no callback can
// change the list during the walk.
void WindowSystem::bindAgainAfterReload() {
  for (const HotKey& hotKey : hotKeys_) {
    const CommandOutcome outcome = requests_.runCommand(bindCommand(hotKey));
    if (!outcome.succeeded)
      std::fprintf(stderr,
                   "Pendulumware: sway reloaded its configuration and did not take the shortcut "
                   "%s again: %s\n",
                   hotKey.combination.c_str(), outcome.error.c_str());
  }
}

void WindowSystem::reportTrouble(const std::string& reason) {
  if (reportedTrouble_)
    return;
  // Never cleared, so an object prints this line once, with the first reason it met.
  reportedTrouble_ = true;
  std::fprintf(stderr,
               "Pendulumware: cannot talk to sway (%s); windows, activations and the shortcut are "
               "out of reach.\n",
               reason.c_str());
}

}  // namespace sway
