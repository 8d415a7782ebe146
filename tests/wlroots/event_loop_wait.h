#pragma once
// Waiting on Qt's event loop, where the window system reads the compositor's events.

#include <chrono>
#include <functional>

#include "tests/wlroots/headless_compositor.h"

namespace wlroots_test {

// Handles events until `done()` holds, for at most `timeout`; whether it holds. Wakes only for
// events (the compositor's among them) and at the deadline.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience);

}  // namespace wlroots_test
