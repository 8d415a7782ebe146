// Hot keys, key presses, the key capture and the keyboard layout on the simulated desktop.
#include "platform/sim/desktop.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/virtual_key_codes.h"

namespace sim {
namespace {

// The highest key code a keyboard has.
constexpr uint32_t kLastKeyCode = 0x7F;
constexpr platform::Modifiers kFourModifiers = platform::kShortcutModifiers | platform::kShift;

}  // namespace

// ---- Hot keys -----------------------------------------------------------------------------------

platform::HotKeyRegistration Desktop::answerFor(platform::KeyCombination combination) const {
  using Problem = platform::HotKeyProblem;
  const auto refused = [](Problem problem, std::string why) {
    return platform::HotKeyRegistration{0, false, problem, std::move(why)};
  };
  if (configurationLine_ || !noKeysNote_.empty())
    return refused(Problem::Unavailable, "the desktop's configuration binds its hot keys");
  if (combination.keyCode > kLastKeyCode)
    return refused(Problem::NoSuchKey, "the keyboard has no such key");
  if (!combination.modifiers.any(platform::kShortcutModifiers))
    return refused(Problem::NeedsModifier, "a shortcut needs Cmd, Ctrl, or Opt");
  for (const auto& [id, registered] : hotKeys_) {
    if (registered.state.held && registered.combination == combination)
      return refused(Problem::HeldElsewhere, "the program holds it already");
  }
  // The desktop tells when these end: the registration waits.
  if (!keyServiceAvailable_)
    return {nextHotKeyId_, false, Problem::Unavailable, "the desktop's key service is away"};
  if (heldElsewhere_.count({combination.keyCode, combination.modifiers}))
    return {nextHotKeyId_, false, Problem::HeldElsewhere, "another program holds it"};
  return {nextHotKeyId_, true, Problem::None, ""};
}

platform::HotKeyRegistration Desktop::registerHotKey(platform::KeyCombination combination,
                                                     platform::HotKeyCallbacks callbacks) {
  platform::HotKeyRegistration result = answerFor(combination);
  if (result.id != 0) {
    ++nextHotKeyId_;
    hotKeys_[result.id] = {combination, std::move(callbacks), result};
  }
  hotKeyAttempts_.push_back({combination, result});
  return result;
}

void Desktop::reconsiderHotKeys() {
  for (auto& [id, registered] : hotKeys_) {
    const bool free =
        keyServiceAvailable_ &&
        !heldElsewhere_.count({registered.combination.keyCode, registered.combination.modifiers});
    if (free == registered.state.held)
      continue;
    registered.state =
        free ? platform::HotKeyRegistration{id, true, {}, ""} : answerFor(registered.combination);
    registered.state.id = id;
    if (registered.callbacks.changed)
      post([changed = registered.callbacks.changed, state = registered.state] { changed(state); });
  }
}

void Desktop::releaseCombinationElsewhere(uint32_t keyCode, platform::Modifiers modifiers) {
  post([this, keyCode, modifiers] {
    heldElsewhere_.erase({keyCode, modifiers});
    reconsiderHotKeys();
  });
}

void Desktop::setKeyServiceAvailable(bool available) {
  post([this, available] {
    keyServiceAvailable_ = available;
    reconsiderHotKeys();
  });
}

platform::HotKeyBinding Desktop::hotKeyBinding(platform::KeyCombination combination) {
  if (!noKeysNote_.empty())
    return {true, "", noKeysNote_};
  if (!configurationLine_)
    return {};
  return {true, configurationLine_(combination), ""};
}

void Desktop::unregisterHotKey(uint64_t id) {
  hotKeys_.erase(id);
}

std::vector<platform::KeyCombination> Desktop::registeredHotKeys() const {
  std::vector<platform::KeyCombination> keys;
  for (const auto& [id, registered] : hotKeys_) {
    if (registered.state.held)
      keys.push_back(registered.combination);
  }
  return keys;
}

void Desktop::holdCombinationElsewhere(uint32_t keyCode, platform::Modifiers modifiers) {
  heldElsewhere_.insert({keyCode, modifiers});
}

// ---- Key presses --------------------------------------------------------------------------------

void Desktop::pressKey(uint16_t keyCode, platform::Modifiers modifiers) {
  post([this, keyCode, modifiers] { deliverKeyPress(keyCode, modifiers); });
}

void Desktop::deliverKeyPress(uint16_t keyCode, platform::Modifiers modifiers) {
  for (const auto& [id, registered] : hotKeys_) {
    if (registered.state.held &&
        registered.combination == platform::KeyCombination{keyCode, modifiers}) {
      // The callback may replace the registration while it runs.
      const std::function<void()> pressed = registered.callbacks.pressed;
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
  const platform::KeyEvent event{keyCode, modifiers & kFourModifiers};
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

void Desktop::deliverMenuKey(uint16_t keyCode, platform::Modifiers modifiers) {
  if (keyCode == vk::Escape) {
    openMenu_.reset();
    return;
  }
  // A row's key chooses it with Command alone held; a dead key types nothing by itself.
  const LayoutKey* key = layout_ ? layoutKey(*layout_, keyCode) : nullptr;
  if (!key || key->dead || (modifiers & kFourModifiers) != platform::kSuper)
    return;
  auto icon = openMenu_.lock();
  const auto& rows = icon->menu.rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].menuKey.empty() && rows[i].menuKey == key->text) {
      chooseOpenMenuRow(i);
      return;
    }
  }
}

}  // namespace sim
