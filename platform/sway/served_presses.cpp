#include "platform/sway/served_presses.h"

#include <algorithm>
#include <utility>

namespace sway {

uint64_t ServedPresses::bound(platform::WindowNumber window) {
  targets_[++generation_] = window;
  return generation_;
}

void ServedPresses::inForce(uint64_t generation) {
  oldestInForce_ = std::max(oldestInForce_, std::min(generation, generation_));
  targets_.erase(targets_.begin(), targets_.lower_bound(oldestInForce_));
}

uint64_t ServedPresses::askedFocus(platform::WindowNumber window) {
  asked_[++asks_] = window;
  return asks_;
}

void ServedPresses::settled(uint64_t asked) {
  asked_.erase(asked_.begin(), asked_.upper_bound(asked));
}

std::optional<platform::WindowNumber> ServedPresses::interrupted() {
  justFocused_.reset();
  return std::exchange(held_, std::nullopt);
}

bool ServedPresses::reportFocus(platform::WindowNumber window) {
  justFocused_.reset();
  // The program's own switch is an activation like any, whatever the bindings point at.
  justFocusedAsked_ = std::any_of(asked_.begin(), asked_.end(),
                                  [window](const auto& ask) { return ask.second == window; });
  if (justFocusedAsked_) {
    justFocused_ = window;
    return true;
  }
  const auto current = targets_.find(generation_);
  const bool meantNow = current != targets_.end() && current->second == window;
  const bool meantBefore =
      std::any_of(targets_.begin(), targets_.end(), [&](const auto& generation) {
        return generation.first != generation_ && generation.second == window;
      });
  if (window != platform::kNoWindow && meantBefore && !meantNow) {
    held_ = window;
    return false;
  }
  justFocused_ = window;
  return true;
}

ServedPresses::PressOutcome ServedPresses::pressed(platform::WindowNumber window) {
  PressOutcome outcome;
  const std::optional<platform::WindowNumber> held = std::exchange(held_, std::nullopt);
  const std::optional<platform::WindowNumber> focused = std::exchange(justFocused_, std::nullopt);
  if (window == platform::kNoWindow) {
    outcome.report = held;
    outcome.press = Press::Forward;
  } else if (held == window) {
    outcome.press = Press::UndoAndForward;
  } else if (focused == window) {
    outcome.report = held;
    outcome.press = justFocusedAsked_ ? Press::Forward : Press::Done;
  } else {
    // The window had the focus already: the press changed nothing.
    outcome.report = held;
    outcome.press = Press::Forward;
  }
  return outcome;
}

}  // namespace sway
