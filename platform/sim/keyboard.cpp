// Hot keys, key presses, the key capture and the keyboard layout on the simulated desktop.
#include <set>

#include "platform/sim/desktop.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/virtual_key_codes.h"

namespace sim {
namespace {

// The highest virtual key code a keyboard has.
constexpr uint32_t kLastKeyCode = 0x7F;
constexpr uint32_t kCommandControlOption =
    platform::kCommandKey | platform::kControlKey | platform::kOptionKey;
constexpr uint32_t kFourModifiers = kCommandControlOption | platform::kShiftKey;

// The flags a press carries for the modifiers held with it.
platform::EventFlags eventFlags(uint32_t modifiers) {
  platform::EventFlags flags = 0;
  if (modifiers & platform::kCommandKey)
    flags |= platform::kEventFlagCommand;
  if (modifiers & platform::kShiftKey)
    flags |= platform::kEventFlagShift;
  if (modifiers & platform::kOptionKey)
    flags |= platform::kEventFlagOption;
  if (modifiers & platform::kControlKey)
    flags |= platform::kEventFlagControl;
  return flags;
}

// The flags the keyboard adds by itself: the function keys and the navigation keys come with the
// function flag, the arrows and the keypad with the numeric-pad flag.
platform::EventFlags keyFlags(uint16_t keyCode) {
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
    return platform::kEventFlagFunction | platform::kEventFlagNumericPad;
  if (functionKeys.count(keyCode))
    return platform::kEventFlagFunction;
  if (keypad.count(keyCode))
    return platform::kEventFlagNumericPad;
  return 0;
}

}  // namespace

// ---- Hot keys -----------------------------------------------------------------------------------

platform::HotKeyRegistration Desktop::registerHotKey(platform::KeyCombination combination,
                                                     std::function<void()> pressed) {
  platform::HotKeyRegistration result;
  const std::pair<uint32_t, uint32_t> key{combination.keyCode, combination.modifiers};
  bool ours = false;
  for (const auto& [id, registered] : hotKeys_)
    ours = ours || registered.combination == combination;
  if (combination.keyCode > kLastKeyCode) {
    result.refusal = "the keyboard has no such key";
  } else if ((combination.modifiers & kCommandControlOption) == 0) {
    result.refusal = "a shortcut needs Cmd, Ctrl, or Opt";
  } else if (heldElsewhere_.count(key)) {
    result.refusal = "another program holds it";
  } else if (ours) {
    result.refusal = "the program holds it already";
  } else {
    result.id = nextHotKeyId_++;
    hotKeys_[result.id] = {combination, std::move(pressed)};
  }
  hotKeyAttempts_.push_back({combination, result});
  return result;
}

void Desktop::unregisterHotKey(uint64_t id) {
  hotKeys_.erase(id);
}

std::vector<platform::KeyCombination> Desktop::registeredHotKeys() const {
  std::vector<platform::KeyCombination> keys;
  for (const auto& [id, registered] : hotKeys_)
    keys.push_back(registered.combination);
  return keys;
}

void Desktop::holdCombinationElsewhere(uint32_t keyCode, uint32_t modifiers) {
  heldElsewhere_.insert({keyCode, modifiers});
}

// ---- Key presses --------------------------------------------------------------------------------

void Desktop::pressKey(uint16_t keyCode, uint32_t modifiers) {
  post([this, keyCode, modifiers] { deliverKeyPress(keyCode, modifiers); });
}

void Desktop::deliverKeyPress(uint16_t keyCode, uint32_t modifiers) {
  for (const auto& [id, registered] : hotKeys_) {
    if (registered.combination == platform::KeyCombination{keyCode, modifiers}) {
      // The callback may replace the registration while it runs.
      const std::function<void()> pressed = registered.pressed;
      ++hotKeyEventsSent_;
      pressed();
      return;
    }
  }
  // An open menu takes the keyboard until it closes.
  if (menuOpen()) {
    deliverMenuKey(keyCode, modifiers);
    return;
  }
  const platform::KeyEvent event{
      keyCode, eventFlags(modifiers) | keyFlags(keyCode) |
                   (capsLock_ ? platform::kEventFlagCapsLock : platform::EventFlags(0))};
  if (deliverToCapture(event) || frontmost_ != kOwnPid)
    return;
  // The program's front window has the keyboard: Return presses the preferences' default button.
  auto prefs = shownPrefsWindow();
  if (prefs && keyCode == vk::Return && prefs->shown.model.done.isDefault && prefs->events)
    prefs->events->doneClicked();
}

bool Desktop::deliverToCapture(const platform::KeyEvent& event) {
  const bool own = frontmost_ == kOwnPid;
  if (!capture_ || !(own ? captureScope_.ownWindows : captureScope_.otherApplications))
    return false;
  // The callback may end the capture while it runs.
  const auto pressed = capture_;
  pressed(event);
  // Presses in the program's own windows go nowhere else; other applications still get theirs.
  return own;
}

platform::KeyCaptureScope Desktop::startKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  capture_ = std::move(pressed);
  captureScope_ = {!refuseCaptureOwn_, !refuseCaptureOther_};
  return captureScope_;
}

void Desktop::stopKeyCapture() {
  capture_ = nullptr;
  captureScope_ = {};
}

// ---- The layout ---------------------------------------------------------------------------------

std::string Desktop::keyCharacter(uint32_t keyCode) {
  if (!layout_ || keyCode > 0xFFFF)
    return "";
  // Shown on its own, a dead key shows its accent.
  const LayoutKey* key = layoutKey(*layout_, uint16_t(keyCode));
  return key ? key->text : "";
}

std::string Desktop::keyName(uint32_t keyCode) {
  auto named = keyNames_.find(keyCode);
  return named == keyNames_.end() ? "" : named->second;
}

void Desktop::deliverMenuKey(uint16_t keyCode, uint32_t modifiers) {
  if (keyCode == vk::Escape) {
    openMenu_.reset();
    return;
  }
  // A row's key chooses it with Command alone held; a dead key types nothing by itself.
  const LayoutKey* key = layout_ ? layoutKey(*layout_, keyCode) : nullptr;
  if (!key || key->dead || (modifiers & kFourModifiers) != platform::kCommandKey)
    return;
  auto icon = openMenu_.lock();
  const auto& rows = icon->menu.rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].keyEquivalent.empty() && rows[i].keyEquivalent == key->text) {
      chooseOpenMenuRow(i);
      return;
    }
  }
}

}  // namespace sim
