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

std::optional<platform::WindowNumber> ServedPresses::interrupted() {
  justFocused_.reset();
  return std::exchange(held_, std::nullopt);
}

bool ServedPresses::reportFocus(platform::WindowNumber window) {
  justFocused_.reset();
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
    outcome.press = Press::Done;
  } else {
    // The window had the focus already: the press changed nothing.
    outcome.report = held;
    outcome.press = Press::Forward;
  }
  return outcome;
}

}  // namespace sway
