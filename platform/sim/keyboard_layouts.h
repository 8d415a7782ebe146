#pragma once
// The simulated desktop's keyboard layouts: what each key shows with no modifier held.

#include <cstdint>
#include <string>

#include "platform/sim/desktop.h"

namespace sim {

struct LayoutKey {
  std::string text;   // UTF-8, as the layout gives it (lower case for letters)
  bool dead = false;  // an accent that waits for the next key when typing
};

// The key on the layout; null for a key that shows nothing there.
const LayoutKey* layoutKey(Layout layout, uint16_t keyCode);

}  // namespace sim
