/*
 * Gives each of the Shell's 64-bit window ids a platform window number that stays the same until
 * keepOnly() drops the id. Two maps mirror each other, one for each direction, so entries are
 * added and erased in both.
 */
#include "platform/gnome/window_numbers.h"

#include <unordered_set>

namespace gnome {

platform::WindowNumber WindowNumbers::numberFor(uint64_t shellId) {
  if (auto known = numbers_.find(shellId); known != numbers_.end())
    return known->second;
  const platform::WindowNumber number = unusedNumber();
  numbers_.emplace(shellId, number);
  ids_.emplace(number, shellId);
  return number;
}

std::optional<uint64_t> WindowNumbers::shellIdOf(platform::WindowNumber number) const {
  if (auto known = ids_.find(number); known != ids_.end())
    return known->second;
  return std::nullopt;
}

void WindowNumbers::keepOnly(const std::vector<uint64_t>& listed) {
  const std::unordered_set<uint64_t> kept(listed.begin(), listed.end());
  for (auto it = numbers_.begin(); it != numbers_.end();) {
    if (kept.count(it->first)) {
      ++it;
      continue;
    }
    // Goes first, as the number is read from the entry the next line erases.
    ids_.erase(it->second);
    it = numbers_.erase(it);
  }
}

// Counts up, past 0 and past the numbers still in use once it has gone round.
platform::WindowNumber WindowNumbers::unusedNumber() {
  while (next_ == platform::kNoWindow || ids_.count(next_))
    ++next_;
  // Stepping past the number keeps one freed by keepOnly() from being reused before the counter
  // wraps.
  return next_++;
}

}  // namespace gnome
