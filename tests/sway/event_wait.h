#pragma once
// Waits on Qt's event loop, not on the clock: events are handled until the condition holds or the
// deadline passes.

#include <chrono>
#include <functional>

namespace swaytest {

bool runEventsUntil(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace swaytest
