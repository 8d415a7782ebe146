#include "tests/wlroots/toplevel_probe.h"

#include <poll.h>

#include <algorithm>

#include "tests/wlroots/headless_compositor.h"

namespace wlroots_test {

ToplevelProbe::ToplevelProbe(const std::string& display)
    : toplevels_(wlroots::ForeignToplevels::connect(display, list_, kPatience, failure_)) {}

std::optional<std::string> ToplevelProbe::activatedTitle() const {
  for (const auto& listed : list_.windowList()) {
    const auto facts = list_.facts(listed.window);
    if (facts && facts->activated)
      return facts->title;
  }
  return std::nullopt;
}

std::vector<std::string> ToplevelProbe::titles() {
  if (connected())
    toplevels_->roundtrip(kPatience);
  std::vector<std::string> titles;
  for (const auto& listed : list_.windowList())
    titles.push_back(list_.facts(listed.window)->title);
  return titles;
}

bool ToplevelProbe::activate(const std::string& title) {
  for (const auto& listed : list_.windowList()) {
    const auto facts = list_.facts(listed.window);
    if (facts && facts->title == title)
      return toplevels_->activate(listed.window);
  }
  return false;
}

bool ToplevelProbe::waitUntilActivated(const std::string& title) {
  return waitFor([&] { return activatedTitle() == title; });
}

bool ToplevelProbe::waitUntilGone(const std::string& title) {
  // A toplevel the compositor has told other clients of is known first: it is not yet gone.
  if (!connected() || !toplevels_->roundtrip(kPatience))
    return false;
  return waitFor([&] {
    const std::vector<platform::ListedWindow> listed = list_.windowList();
    return std::none_of(listed.begin(), listed.end(), [&](const auto& window) {
      return list_.facts(window.window)->title == title;
    });
  });
}

bool ToplevelProbe::waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (connected() && !done()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd readable{.fd = toplevels_->fd(), .events = POLLIN, .revents = 0};
    // The cast above drops fractions, so 5.7 ms left counts as 5; the extra millisecond keeps poll
    // from waking just before the deadline.
    if (poll(&readable, 1, static_cast<int>(left.count()) + 1) > 0)
      toplevels_->readEvents();
  }
  // The loop also ends when the connection is lost, which must count as failure.
  return connected();
}

}  // namespace wlroots_test
