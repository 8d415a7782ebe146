#include "platform/sim/desktop.h"

#include <algorithm>
#include <set>

#include "platform/application.h"
#include "platform/carbon_event_target.h"
#include "platform/event.h"
#include "platform/sim/desktop_state.h"
#include "platform/virtual_key_codes.h"
#include "platform/workspace.h"

namespace sim {
namespace {

Desktop* installed = nullptr;

}  // namespace

Desktop::Desktop() : Desktop(Idle{}) {
  previous_ = installed;
  installed = this;
  installed_ = true;
}

Desktop::Desktop(Idle) : keyboard_(std::make_unique<KeyboardState>()) {
  keyboard_->source = makeInputSource(Layout::UsEnglish);
  launchApplication(kOwnPid, kOwnName);
}

Desktop::~Desktop() {
  if (installed_ && installed == this)
    installed = previous_;
}

Desktop& Desktop::current() {
  if (installed)
    return *installed;
  // Never destroyed: platform calls made while the process ends still find a desktop.
  static Desktop* idle = new Desktop(Idle{});
  return *idle;
}

// --- The event loop ------------------------------------------------------------------------------

void Desktop::post(std::function<void()> event) {
  queue_.push_back(std::move(event));
}

void Desktop::pump() {
  while (!queue_.empty() && !terminated_) {
    std::function<void()> event = std::move(queue_.front());
    queue_.pop_front();
    event();
  }
}

// --- Applications and windows --------------------------------------------------------------------

void Desktop::launchApplication(pid_t pid, std::optional<std::string> name) {
  auto app = std::make_unique<Application>();
  app->object = std::make_shared<NSRunningApplication>(pid, std::move(name));
  applications_[pid] = std::move(app);
}

void Desktop::quitApplication(pid_t pid) {
  if (!applications_.erase(pid))
    return;
  std::erase_if(windows_, [pid](const auto& w) { return w->owner == pid; });
  scriptedAXWindows_.erase(pid);
  if (frontmost_ != pid)
    return;
  frontmost_ = 0;
  for (CGWindowID number : windowOrder()) {
    const Window* w = findWindow(number);
    if (w->onScreen && w->layer == 0 && isRunning(w->owner)) {
      activate(w->owner);
      return;
    }
  }
}

bool Desktop::isRunning(pid_t pid) const {
  return applications_.count(pid) != 0;
}

std::shared_ptr<NSRunningApplication> Desktop::runningApplication(pid_t pid) const {
  auto it = applications_.find(pid);
  return it == applications_.end() ? nullptr : it->second->object;
}

CGWindowID Desktop::openWindow(pid_t owner, int64_t layer, std::optional<CGWindowID> number) {
  CGWindowID n = number.value_or(0);
  while (n == 0 || findWindow(n))
    n = nextWindowNumber_++;
  windows_.insert(windows_.begin(), std::make_unique<Window>(Window{n, owner, layer, true}));
  return n;
}

void Desktop::closeWindow(CGWindowID number) {
  std::erase_if(windows_, [number](const auto& w) { return w->number == number; });
}

void Desktop::setWindowOnScreen(CGWindowID number, bool onScreen) {
  if (Window* w = findWindow(number))
    w->onScreen = onScreen;
}

std::vector<CGWindowID> Desktop::windowOrder() const {
  std::vector<const Window*> sorted;
  for (const auto& w : windows_)
    sorted.push_back(w.get());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Window* a, const Window* b) { return a->layer > b->layer; });
  std::vector<CGWindowID> numbers;
  for (const Window* w : sorted)
    numbers.push_back(w->number);
  return numbers;
}

std::vector<CGWindowID> Desktop::windowsOf(pid_t pid) const {
  std::vector<CGWindowID> numbers;
  for (const auto& w : windows_) {
    if (w->owner == pid && w->layer == 0)
      numbers.push_back(w->number);
  }
  return numbers;
}

Desktop::Window* Desktop::findWindow(CGWindowID number) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [number](const auto& w) { return w->number == number; });
  return it == windows_.end() ? nullptr : it->get();
}

const Desktop::Window* Desktop::frontWindowOf(pid_t pid) const {
  for (const auto& w : windows_) {
    if (w->owner == pid && w->layer == 0 && w->onScreen)
      return w.get();
  }
  return nullptr;
}

void Desktop::bringToFront(CGWindowID number) {
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [number](const auto& w) { return w->number == number; });
  if (it != windows_.end())
    std::rotate(windows_.begin(), it, it + 1);
}

bool Desktop::activate(pid_t pid) {
  if (!isRunning(pid))
    return false;
  if (const Window* front = frontWindowOf(pid))
    bringToFront(front->number);
  if (frontmost_ != pid) {
    frontmost_ = pid;
    queueActivationReport(pid);
  }
  return true;
}

void Desktop::queueActivationReport(pid_t pid) {
  Value::Map info;
  info[NSWorkspaceApplicationKey] = Value::object(runningApplication(pid));
  postActivationReport(Value::map(std::move(info)));
}

void Desktop::postActivationReport(std::optional<Value> userInfo) {
  post([info = std::move(userInfo)] {
    auto note = std::make_shared<NSNotification>(NSWorkspaceDidActivateApplicationNotification,
                                                 nullptr, info);
    NSWorkspace::sharedWorkspace().notificationCenter().postNotification(note);
  });
}

// --- Keyboard ------------------------------------------------------------------------------------

namespace {

// The flags the keyboard adds by itself: the function keys and the navigation keys come with the
// function flag, the arrows and the keypad with the numeric-pad flag.
NSEventModifierFlags keyFlags(uint16_t keyCode) {
  static const std::set<uint16_t> functionKeys{
      vk::F1,   vk::F2,  vk::F3,     vk::F4,       vk::F5,           vk::F6,  vk::F7,
      vk::F8,   vk::F9,  vk::F10,    vk::F11,      vk::F12,          vk::F13, vk::F14,
      vk::F15,  vk::F16, vk::F17,    vk::F18,      vk::F19,          vk::F20, vk::Help,
      vk::Home, vk::End, vk::PageUp, vk::PageDown, vk::ForwardDelete};
  static const std::set<uint16_t> arrows{vk::LeftArrow, vk::RightArrow, vk::DownArrow, vk::UpArrow};
  static const std::set<uint16_t> keypad{
      vk::KeypadDecimal, vk::KeypadMultiply, vk::KeypadPlus,   vk::KeypadClear, vk::KeypadDivide,
      vk::KeypadEnter,   vk::KeypadMinus,    vk::KeypadEquals, vk::Keypad0,     vk::Keypad1,
      vk::Keypad2,       vk::Keypad3,        vk::Keypad4,      vk::Keypad5,     vk::Keypad6,
      vk::Keypad7,       vk::Keypad8,        vk::Keypad9};
  if (arrows.count(keyCode))
    return NSEventModifierFlagFunction | NSEventModifierFlagNumericPad;
  if (functionKeys.count(keyCode))
    return NSEventModifierFlagFunction;
  if (keypad.count(keyCode))
    return NSEventModifierFlagNumericPad;
  return 0;
}

}  // namespace

NSEventModifierFlags eventFlags(uint32_t modifiers) {
  NSEventModifierFlags flags = 0;
  if (modifiers & cmdKey)
    flags |= NSEventModifierFlagCommand;
  if (modifiers & shiftKey)
    flags |= NSEventModifierFlagShift;
  if (modifiers & optionKey)
    flags |= NSEventModifierFlagOption;
  if (modifiers & controlKey)
    flags |= NSEventModifierFlagControl;
  return flags;
}

// The text the key types on the current layout with Shift as held, as UTF-8.
std::string typedText(uint16_t keyCode, uint32_t modifiers) {
  auto source = TISCopyCurrentKeyboardInputSource();
  auto data = std::dynamic_pointer_cast<const CFData>(
      TISGetInputSourceProperty(source, kTISPropertyUnicodeKeyLayoutData));
  const uint8_t* bytes = CFDataGetBytePtr(data);
  if (!bytes)
    return "";
  uint32_t deadKeys = 0;
  UniChar units[4] = {};
  UniCharCount length = 0;
  UCKeyTranslate(reinterpret_cast<const UCKeyboardLayout*>(bytes), keyCode, kUCKeyActionDisplay,
                 (modifiers & shiftKey) >> 8, LMGetKbdType(), 0, &deadKeys, 4, &length, units);
  std::string text;
  for (UniCharCount i = 0; i < length; ++i) {
    const char32_t c = units[i];
    if (c < 0x80) {
      text += char(c);
    } else if (c < 0x800) {
      text += char(0xC0 | (c >> 6));
      text += char(0x80 | (c & 0x3F));
    } else {
      text += char(0xE0 | (c >> 12));
      text += char(0x80 | ((c >> 6) & 0x3F));
      text += char(0x80 | (c & 0x3F));
    }
  }
  return text;
}

void Desktop::pressKey(uint16_t keyCode, uint32_t modifiers) {
  post([this, keyCode, modifiers] { deliverKeyPress(keyCode, modifiers); });
}

void Desktop::deliverKeyPress(uint16_t keyCode, uint32_t modifiers) {
  for (const auto& registered : hotKeys_) {
    if (registered->key.keyCode == keyCode && registered->key.modifiers == modifiers) {
      // The handler may replace the registration while it runs.
      const HotKey key = registered->key;
      ++hotKeyEventsSent_;
      SendHotKeyEventToEventTarget(key.target, kEventHotKeyPressed, key.hotKeyID);
      return;
    }
  }
  // An open menu takes the keyboard until it closes.
  if (openMenu_) {
    deliverMenuKey(keyCode, modifiers);
    return;
  }
  const NSEventModifierFlags flags =
      eventFlags(modifiers) | keyFlags(keyCode) | (capsLock_ ? NSEventModifierFlagCapsLock : 0);
  if (frontmost_ == kOwnPid) {
    // The application routes it: local monitors first, then its key window, if any.
    NSApp().sendEvent(
        NSEvent::keyDown(keyCode, flags, typedText(keyCode, modifiers), NSApp().keyWindow()));
  } else {
    // Another application's press: monitors of this program may only watch it go by.
    NSEvent::runGlobalMonitors(
        *NSEvent::keyDown(keyCode, flags, typedText(keyCode, modifiers), {}));
  }
}

void Desktop::selectLayout(Layout layout) {
  keyboard_->source = makeInputSource(layout);
}

void Desktop::removeInputSource() {
  keyboard_->source = nullptr;
}

void Desktop::selectInputSourceWithoutLayoutData() {
  keyboard_->source = makeInputSource(std::nullopt);
}

// --- Hot keys ------------------------------------------------------------------------------------

const std::vector<HotKey>& Desktop::registeredHotKeys() const {
  hotKeyView_.clear();
  for (const auto& registered : hotKeys_)
    hotKeyView_.push_back(registered->key);
  return hotKeyView_;
}

void Desktop::holdCombinationElsewhere(uint32_t keyCode, uint32_t modifiers) {
  heldElsewhere_.insert({keyCode, modifiers});
}

// --- Scripting -----------------------------------------------------------------------------------

void Desktop::scriptAccessibilityWindows(pid_t pid, AXError error, std::optional<Value> value) {
  scriptedAXWindows_[pid] = {error, std::move(value)};
}

void Desktop::scriptWindowList(std::optional<Value> answer) {
  scriptedWindowList_ = std::move(answer);
}

void Desktop::clearScriptedWindowList() {
  scriptedWindowList_.reset();
}

void Desktop::answerNextAlert(std::string buttonTitle) {
  alertAnswers_.push_back(std::move(buttonTitle));
}

void Desktop::onAlertShown(std::function<void(const ShownAlert&)> observer) {
  alertObserver_ = std::move(observer);
}

void Desktop::setStoredValue(const std::string& key, Value value) {
  defaults_[key] = std::move(value);
}

void Desktop::removeStoredValue(const std::string& key) {
  defaults_.erase(key);
}

std::optional<Value> Desktop::storedValue(const std::string& key) const {
  auto it = defaults_.find(key);
  if (it == defaults_.end())
    return std::nullopt;
  return it->second;
}

void Desktop::failNextLoginItemChange(std::shared_ptr<NSError> error) {
  loginItemFailure_ = std::move(error);
}

}  // namespace sim
