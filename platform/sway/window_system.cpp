#include "platform/sway/window_system.h"

#include <unistd.h>

#include <QJsonArray>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_map>

#include "platform/sway/binding_commands.h"
#include "platform/sway/key_names.h"

namespace sway {

namespace {

// Enough for any session; the cap only keeps a hostile stream of ids from growing it forever.
constexpr size_t kFocusHistoryLimit = 1024;

const char kNeedsModifier[] = "a shortcut needs Ctrl, Alt or Super";
const char kNoSuchKey[] = "the keyboard has no such key";
const char kHeldAlready[] = "the program holds it already";
const char kUnreachable[] = "sway cannot be reached";

}  // namespace

WindowSystem::WindowSystem(std::string socketPath, std::chrono::milliseconds replyTimeout,
                           std::string recordFolder)
    : requests_(socketPath, replyTimeout),
      events_(socketPath, replyTimeout),
      record_(std::move(recordFolder), socketPath),
      markerPrefix_(newMarkerPrefix()) {
  std::string error;
  // Workspace events tell of a configuration reload, which drops every binding made at run time.
  if (!events_.subscribe(
          {"window", "binding", "workspace", "tick"},
          [this](EventType type, const QJsonObject& event) { handleEvent(type, event); },
          [this](const std::string& reason) { reportTrouble(reason); }, error))
    reportTrouble(error);
}

WindowSystem::~WindowSystem() {
  std::vector<platform::KeyCombination> stillBound;
  for (const HotKey& hotKey : hotKeys_) {
    if (!hotKey.held)
      continue;
    // A sway that does not answer one will not answer the next: the record keeps the rest for
    // the next copy.
    if (!stillBound.empty() || !requests_.runCommand(unbindCommands(hotKey.combination)).answered)
      stillBound.push_back(hotKey.keys);
  }
  record_.write(stillBound);
}

// ---- Windows --------------------------------------------------------------------------------

std::vector<View> WindowSystem::viewsFrontToBack() {
  if (views_)
    return *views_;
  std::vector<View> views = readViewsFrontToBack();
  if (handlingEvent_)
    views_ = views;
  return views;
}

CommandOutcome WindowSystem::runCommand(const std::string& commands) {
  // A command may change what the views read before show.
  views_.reset();
  const CommandOutcome outcome = requests_.runCommand(commands);
  if (!outcome.answered)
    reportTrouble(outcome.error);
  return outcome;
}

std::vector<View> WindowSystem::readViewsFrontToBack() {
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
  for (size_t i = 0; i < focusHistory_.size(); ++i)
    recency.emplace(focusHistory_[i], i + 1);
  const auto rank = [&recency](const View& view) -> size_t {
    if (view.focused)
      return 0;
    const auto at = recency.find(view.window);
    return at == recency.end() ? recency.size() + 1 : at->second;
  };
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

std::vector<platform::WindowNumber> WindowSystem::processWindows(platform::ProcessId pid) {
  std::vector<platform::WindowNumber> windows;
  for (const View& view : viewsFrontToBack()) {
    if (view.pid == pid)
      windows.push_back(view.window);
  }
  return windows;
}

bool WindowSystem::raiseWindow(platform::WindowNumber window) {
  if (window == platform::kNoWindow || !runCommand(focusCommand(window)).succeeded)
    return false;
  // Told apart from a press's own switch on sway's stream of events (served_presses.h).
  sendTick("focused-" + std::to_string(served_.askedFocus(window)));
  return true;
}

void WindowSystem::sendTick(const std::string& what) {
  std::string error;
  requests_.request(Request::SendTick, QByteArray::fromStdString(markerPrefix_ + what), error);
}

bool WindowSystem::activateWindow(platform::WindowNumber window) {
  // sway's focus shows the window's workspace, and takes a window out of the scratchpad onto the
  // workspace shown, as `scratchpad show` does.
  return raiseWindow(window);
}

bool WindowSystem::activateApplication(platform::ProcessId pid) {
  const std::vector<platform::WindowNumber> windows = processWindows(pid);
  return !windows.empty() && raiseWindow(windows.front());
}

void WindowSystem::observeActivations(std::function<void(const platform::Activation&)> activated) {
  activeWindow_ = platform::kNoWindow;
  for (const View& view : viewsFrontToBack()) {
    if (view.focused)
      activeWindow_ = view.window;
  }
  activated_ = std::move(activated);
}

void WindowSystem::setPassingWindows(
    std::function<bool(platform::ProcessId pid, const std::string& title)> passing) {
  passing_ = std::move(passing);
}

// ---- Hot keys -------------------------------------------------------------------------------

std::string WindowSystem::bindCommands(const HotKey& hotKey) const {
  return sway::bindCommands(hotKey.combination, markerPrefix_, hotKey.id, boundWindow_);
}

std::optional<WindowSystem::Configuration> WindowSystem::readConfiguration() {
  std::string error;
  const std::optional<QJsonDocument> state = requests_.request(Request::GetBindingState, {}, error);
  const std::optional<QJsonDocument> config =
      state ? requests_.request(Request::GetConfig, {}, error) : std::nullopt;
  if (!config) {
    reportTrouble(error);
    return std::nullopt;
  }
  const std::string text = config->object().value("config").toString().toStdString();
  return Configuration{state->object().value("name").toString("default").toStdString(),
                       configuredBindings(text, mainConfigurationFolder(text))};
}

void WindowSystem::unbindLeftBehind() {
  leftBehindUnbound_ = true;
  for (const platform::KeyCombination& left : record_.takeLeftBehind()) {
    // Gone already when sway has reloaded since; a user's binding of it is not the program's.
    if (const std::optional<std::string> text = bindsymCombination(left))
      requests_.runCommand(unbindCommands(*text));
  }
}

void WindowSystem::recordHeld() {
  std::vector<platform::KeyCombination> held;
  for (const HotKey& hotKey : hotKeys_) {
    if (hotKey.held)
      held.push_back(hotKey.keys);
  }
  record_.write(held);
}

platform::HotKeyRegistration WindowSystem::registerHotKey(platform::KeyCombination combination,
                                                          platform::HotKeyCallbacks callbacks) {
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
  const std::optional<Configuration> configuration =
      events_.isSubscribed() ? readConfiguration() : std::nullopt;
  if (!configuration)
    return refused(Problem::Unavailable, kUnreachable);
  if (!leftBehindUnbound_)
    unbindLeftBehind();
  HotKey hotKey{nextHotKeyId_, combination, *text, std::move(callbacks), false, {}};
  if (const std::optional<ConfiguredBinding> user =
          bindingTaking(configuration->bindings, configuration->mode, combination)) {
    hotKey.refusal = configuredRefusal(*user);
  } else {
    const CommandOutcome outcome = requests_.runCommand(bindCommands(hotKey));
    if (!outcome.answered) {
      reportTrouble(outcome.error);
      return refused(Problem::Unavailable, kUnreachable);
    }
    if (!outcome.succeeded)
      return refused(Problem::HeldElsewhere, "sway refused it: " + outcome.error);
    hotKey.held = true;
  }
  ++nextHotKeyId_;
  hotKeys_.push_back(std::move(hotKey));
  const HotKey& made = hotKeys_.back();
  if (made.held) {
    recordHeld();
    // Bound where the others point (through the program, when it is the first).
    if (!pointBindingsAtNextSwitch())
      markBound();
  }
  return {made.id, made.held, made.held ? Problem::None : Problem::HeldElsewhere, made.refusal};
}

void WindowSystem::unregisterHotKey(uint64_t id) {
  const auto at = std::find_if(hotKeys_.begin(), hotKeys_.end(),
                               [id](const HotKey& hotKey) { return hotKey.id == id; });
  if (at == hotKeys_.end())
    return;
  // A waiting registration has no binding: the one there is the user's.
  const bool wasHeld = at->held;
  if (wasHeld) {
    const CommandOutcome outcome = requests_.runCommand(unbindCommands(at->combination));
    if (!outcome.answered)
      reportTrouble(outcome.error);
  }
  // Presses that were already on their way find no registration.
  hotKeys_.erase(at);
  if (wasHeld)
    recordHeld();
}

// ---- Presses sway carries out ---------------------------------------------------------------

void WindowSystem::prepareNextSwitch(const std::optional<platform::SwitchTarget>& next) {
  next_ = next;
  pointBindingsAtNextSwitch();
}

void WindowSystem::setServingPresses(bool serving) {
  serving_ = serving;
  pointBindingsAtNextSwitch();
}

platform::WindowNumber WindowSystem::servedWindow() {
  if (!next_ || !serving_ || ownWindowFocused_)
    return platform::kNoWindow;
  // Between windows the window itself; once it is gone, and between applications, the
  // application's first window, as the switch would take.
  if (next_->window != platform::kNoWindow && !closed_.contains(next_->window))
    return next_->window;
  const std::vector<platform::WindowNumber> windows = processWindows(next_->pid);
  return windows.empty() ? platform::kNoWindow : windows.front();
}

bool WindowSystem::pointBindingsAtNextSwitch() {
  // With nothing bound there is nothing to point (nor a tree to read): a new binding starts
  // going through the program.
  if (std::none_of(hotKeys_.begin(), hotKeys_.end(), [](const HotKey& key) { return key.held; })) {
    boundWindow_ = platform::kNoWindow;
    return false;
  }
  const platform::WindowNumber window = servedWindow();
  if (window == boundWindow_)
    return false;
  boundWindow_ = window;
  std::string commands;
  for (const HotKey& hotKey : hotKeys_) {
    if (hotKey.held)
      commands += (commands.empty() ? "" : "; ") + bindCommands(hotKey);
  }
  runCommand(commands);
  markBound();
  return true;
}

void WindowSystem::markBound() {
  const uint64_t generation = served_.bound(boundWindow_);
  // Said on sway's stream of events: from there on no older binding runs.
  sendTick("bound-" + std::to_string(generation) + "-" + std::to_string(boundWindow_));
}

// ---- Events ---------------------------------------------------------------------------------

void WindowSystem::handleEvent(EventType type, const QJsonObject& event) {
  handlingEvent_ = true;
  // Anything but a press of the program's binding says that a focus held back was no press.
  if (type != EventType::Binding && served_.interrupted())
    reportHeldFocus();
  switch (type) {
    case EventType::Window:
      windowChanged(event);
      break;
    case EventType::Binding:
      bindingRan(event);
      break;
    case EventType::Workspace:
      if (event.value("change").toString() == "reload")
        configurationReloaded();
      break;
    case EventType::Tick:
      tickArrived(event.value("payload").toString().toStdString());
      break;
    case EventType::Shutdown:
      break;
  }
  handlingEvent_ = false;
  views_.reset();
}

void WindowSystem::forgetClosed(platform::WindowNumber window) {
  // Enough for any session; the cap only keeps a hostile stream of ids from growing it forever.
  constexpr size_t kClosedLimit = 4096;
  if (!closed_.insert(window).second)
    return;
  closedInOrder_.push_back(window);
  if (closedInOrder_.size() > kClosedLimit) {
    closed_.erase(closedInOrder_.front());
    closedInOrder_.pop_front();
  }
}

void WindowSystem::windowChanged(const QJsonObject& event) {
  const QString change = event.value("change").toString();
  const QJsonObject container = event.value("container").toObject();
  const std::optional<platform::WindowNumber> window = containerId(container);
  if (!window || (change != "close" && change != "focus"))
    return;
  // A window keeps its place in the history through its other changes (a new title, a move).
  focusHistory_.erase(std::remove(focusHistory_.begin(), focusHistory_.end(), *window),
                      focusHistory_.end());
  // Views read for a focus held back before this event are in the order before it.
  views_.reset();
  const std::optional<platform::ProcessId> pid = containerPid(container);
  if (change == "close") {
    forgetClosed(*window);
    // The bindings may point at it, or at the first window of its application.
    if (*window == boundWindow_ || (next_ && pid == next_->pid))
      pointBindingsAtNextSwitch();
    return;
  }
  focusHistory_.insert(focusHistory_.begin(), *window);
  if (focusHistory_.size() > kFocusHistoryLimit)
    focusHistory_.pop_back();
  if (!pid)
    return;
  if (!served_.reportFocus(*window)) {
    heldFocus_ = platform::Activation{*pid, applicationName(container), *window};
    return;
  }
  lastFocused_ = *window;
  const bool ownWindowWasFocused = ownWindowFocused_;
  ownWindowFocused_ = *pid == getpid();
  // The focus coming back from one of the program's alerts to the window of the latest report
  // is no new activation.
  if (*window != activeWindow_ &&
      !(passing_ && passing_(*pid, container.value("name").toString().toStdString())))
    report({*pid, applicationName(container), *window});
  if (ownWindowFocused_ != ownWindowWasFocused)
    pointBindingsAtNextSwitch();
}

void WindowSystem::report(const platform::Activation& activation) {
  activeWindow_ = activation.window;
  if (activated_) {
    // A copy: the callback may replace the observer.
    const auto activated = activated_;
    activated(activation);
  }
}

void WindowSystem::reportHeldFocus() {
  if (!heldFocus_)
    return;
  const platform::Activation activation = *std::exchange(heldFocus_, std::nullopt);
  lastFocused_ = activation.window;
  ownWindowFocused_ = activation.pid == getpid();
  if (activation.window != activeWindow_)
    report(activation);
  pointBindingsAtNextSwitch();
}

void WindowSystem::tickArrived(const std::string& payload) {
  // The program's own ticks: "<marker>bound-<generation>-<window>", "<marker>focused-<ask>".
  const auto numberAfter = [this, &payload](const std::string& what) -> std::optional<uint64_t> {
    const std::string prefix = markerPrefix_ + what;
    if (payload.rfind(prefix, 0) != 0)
      return std::nullopt;
    uint64_t number = 0;
    const char* digits = payload.data() + prefix.size();
    const auto [stop, fault] = std::from_chars(digits, payload.data() + payload.size(), number);
    if (fault != std::errc() || stop == digits)
      return std::nullopt;
    return number;
  };
  if (const std::optional<uint64_t> generation = numberAfter("bound-"))
    served_.inForce(*generation);
  else if (const std::optional<uint64_t> asked = numberAfter("focused-"))
    served_.settled(*asked);
}

void WindowSystem::bindingRan(const QJsonObject& event) {
  const std::string command =
      event.value("binding").toObject().value("command").toString().toStdString();
  const std::optional<BindingPress> press = event.value("change").toString() == "run"
                                                ? bindingPressOf(command, markerPrefix_)
                                                : std::nullopt;
  if (!press) {
    if (served_.interrupted())
      reportHeldFocus();
    return;
  }
  const ServedPresses::PressOutcome outcome = served_.pressed(press->focused);
  if (outcome.report)
    reportHeldFocus();
  else if (outcome.press == ServedPresses::Press::UndoAndForward)
    heldFocus_.reset();
  if (outcome.press == ServedPresses::Press::Done)
    return;
  // The window that had the focus before such a press has it again, and the press is the
  // program's to carry out, or the recorder's.
  if (outcome.press == ServedPresses::Press::UndoAndForward && lastFocused_ != platform::kNoWindow)
    raiseWindow(lastFocused_);
  const uint64_t id = press->id;
  const auto at = std::find_if(hotKeys_.begin(), hotKeys_.end(),
                               [id](const HotKey& hotKey) { return hotKey.id == id; });
  if (at == hotKeys_.end() || !at->held)
    return;
  // A copy: the callback may unregister this very hot key.
  const auto pressed = at->callbacks.pressed;
  if (pressed)
    pressed();
}

void WindowSystem::configurationReloaded() {
  // The reload dropped every binding made at run time, and the configuration may bind other
  // combinations now.
  const std::optional<Configuration> configuration = readConfiguration();
  if (!configuration)
    return;
  std::vector<platform::HotKeyRegistration> changes;
  for (HotKey& hotKey : hotKeys_) {
    const bool wasHeld = hotKey.held;
    platform::HotKeyProblem problem = platform::HotKeyProblem::HeldElsewhere;
    if (const std::optional<ConfiguredBinding> user =
            bindingTaking(configuration->bindings, configuration->mode, hotKey.keys)) {
      // A binding the program made after sway reloaded, before it heard of the reload, is the
      // program's own and goes; the user's stays as the configuration made it.
      if (wasHeld)
        requests_.runCommand(unbindCommands(hotKey.combination));
      hotKey.held = false;
      hotKey.refusal = configuredRefusal(*user);
    } else {
      const CommandOutcome outcome = requests_.runCommand(bindCommands(hotKey));
      hotKey.held = outcome.succeeded;
      hotKey.refusal = outcome.succeeded ? "" : "sway refused it: " + outcome.error;
      if (!outcome.answered)
        problem = platform::HotKeyProblem::Unavailable;
      if (!outcome.succeeded)
        std::fprintf(stderr,
                     "Pendulumware: sway reloaded its configuration and did not take the shortcut "
                     "%s again: %s\n",
                     hotKey.combination.c_str(), outcome.error.c_str());
    }
    if (hotKey.held != wasHeld)
      changes.push_back({hotKey.id, hotKey.held,
                         hotKey.held ? platform::HotKeyProblem::None : problem, hotKey.refusal});
  }
  recordHeld();
  // A binding taken again may have to point elsewhere than when it was lost.
  pointBindingsAtNextSwitch();
  // Said on sway's stream of events, after the reload: whoever watches it knows from then on that
  // the program's bindings are in place.
  sendTick("reloaded");
  for (const platform::HotKeyRegistration& change : changes) {
    const auto at = std::find_if(hotKeys_.begin(), hotKeys_.end(), [&change](const HotKey& hotKey) {
      return hotKey.id == change.id;
    });
    // A copy: the callback may unregister this very hot key, or an earlier callback did.
    const auto changed = at == hotKeys_.end() ? nullptr : at->callbacks.changed;
    if (changed)
      changed(change);
  }
}

void WindowSystem::reportTrouble(const std::string& reason) {
  if (reportedTrouble_)
    return;
  reportedTrouble_ = true;
  std::fprintf(stderr,
               "Pendulumware: cannot talk to sway (%s); windows, activations and the shortcut are "
               "out of reach.\n",
               reason.c_str());
}

}  // namespace sway
