#include "platform/wlroots/toplevel_list.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace wlroots {

namespace {

// An empty app_id names no application, like none at all.
std::optional<std::string> applicationOf(const ToplevelFacts& facts) {
  if (facts.appId && !facts.appId->empty())
    return facts.appId;
  return std::nullopt;
}

}  // namespace

void ToplevelList::update(platform::WindowNumber window, const ToplevelFacts& facts) {
  const auto [it, isNew] = toplevels_.try_emplace(window);
  Toplevel& toplevel = it->second;
  const bool wasActivated = !isNew && toplevel.facts.activated;
  const bool applicationChanged = isNew || applicationOf(toplevel.facts) != applicationOf(facts);
  toplevel.facts = facts;
  if (applicationChanged)
    toplevel.pid = standInFor(applicationOf(facts));
  if (isNew) {
    // After the windows that have been activated, before those that never were.
    const auto firstNeverActivated = std::find_if(
        order_.begin(), order_.end(), [&](auto w) { return !toplevels_.at(w).everActivated; });
    order_.insert(firstNeverActivated, window);
  }
  if (facts.activated) {
    toplevel.everActivated = true;
    if (!wasActivated) {
      moveToFront(window);
      activated_ = window;
    }
  } else if (activated_ == window) {
    activated_.reset();
  }
  noteActivatedWindow();
}

void ToplevelList::remove(platform::WindowNumber window) {
  // The application's entry in `standIns_` stays, so reopening it normally brings back the same
  // identity.
  toplevels_.erase(window);
  std::erase(order_, window);
  if (activated_ == window)
    activated_.reset();
}

void ToplevelList::clear() {
  toplevels_.clear();
  order_.clear();
  activated_.reset();
  lastReported_.reset();
  activations_.clear();
}

std::vector<platform::ListedWindow> ToplevelList::windowList() const {
  std::vector<platform::ListedWindow> list;
  list.reserve(order_.size());
  for (const auto window : order_) {
    const Toplevel& toplevel = toplevels_.at(window);
    list.push_back(
        {.pid = toplevel.pid, .window = window, .layer = 0, .onScreen = !toplevel.facts.minimized});
  }
  return list;
}

std::vector<platform::WindowNumber> ToplevelList::processWindows(platform::ProcessId pid) const {
  std::vector<platform::WindowNumber> windows;
  for (const auto window : order_) {
    if (toplevels_.at(window).pid == pid)
      windows.push_back(window);
  }
  return windows;
}

bool ToplevelList::contains(platform::WindowNumber window) const {
  return toplevels_.contains(window);
}

std::optional<ToplevelFacts> ToplevelList::facts(platform::WindowNumber window) const {
  const auto it = toplevels_.find(window);
  if (it == toplevels_.end())
    return std::nullopt;
  return it->second.facts;
}

void ToplevelList::raiseWithinApplication(platform::WindowNumber window) {
  const auto it = toplevels_.find(window);
  if (it == toplevels_.end())
    return;
  // The application's windows trade places among the slots they hold.
  std::vector<size_t> slots;
  for (size_t i = 0; i < order_.size(); ++i) {
    if (toplevels_.at(order_[i]).pid == it->second.pid)
      slots.push_back(i);
  }
  // Walks from the back, carrying the window one slot forward at a time, so the others keep their
  // relative order. Raising A3 in A1, B1, A2, A3 uses slots 0, 2, 3 and gives A3, B1, A1, A2.
  for (size_t k = slots.size(); k-- > 1;) {
    if (order_[slots[k]] == window)
      std::swap(order_[slots[k]], order_[slots[k - 1]]);
  }
}

std::vector<platform::Activation> ToplevelList::takeActivations() {
  return std::exchange(activations_, {});
}

void ToplevelList::noteActivatedWindow() {
  if (!activated_)
    return;
  const Toplevel& toplevel = toplevels_.at(*activated_);
  const std::pair front{*activated_, toplevel.pid};
  if (lastReported_ == front)
    return;
  lastReported_ = front;
  activations_.push_back(
      {.pid = toplevel.pid, .localizedName = applicationOf(toplevel.facts), .window = *activated_});
}

std::optional<platform::ProcessId> ToplevelList::standInOf(const std::string& appId) const {
  const auto known = standIns_.find(appId);
  if (known == standIns_.end())
    return std::nullopt;
  return known->second;
}

platform::ProcessId ToplevelList::standInFor(const std::optional<std::string>& application) {
  // A window that names no application is one of its own.
  if (!application)
    return nextStandIn();
  if (const auto known = standIns_.find(*application); known != standIns_.end())
    return known->second;
  // The table may still pass the limit when every remembered application has a window open.
  if (standIns_.size() >= kRememberedApplications)
    forgetApplicationsWithoutWindows();
  const platform::ProcessId pid = nextStandIn();
  standIns_.emplace(*application, pid);
  return pid;
}

platform::ProcessId ToplevelList::nextStandIn() {
  // After 2^30 stand-ins the numbers come round again, skipping those still in use.
  do {
    // Tested before the increment, which would overflow at the maximum.
    if (lastStandIn_ == std::numeric_limits<platform::ProcessId>::max()) {
      lastStandIn_ = kFirstStandInPid;
      cameRound_ = true;
    } else {
      ++lastStandIn_;
    }
  } while (cameRound_ && standInInUse(lastStandIn_));
  return lastStandIn_;
}

bool ToplevelList::standInInUse(platform::ProcessId pid) const {
  // Both tables count: nameless windows have no entry in `standIns_`, and remembered applications
  // may have no window.
  return std::any_of(toplevels_.begin(), toplevels_.end(),
                     [&](const auto& t) { return t.second.pid == pid; }) ||
         std::any_of(standIns_.begin(), standIns_.end(),
                     [&](const auto& entry) { return entry.second == pid; });
}

void ToplevelList::forgetApplicationsWithoutWindows() {
  std::erase_if(standIns_, [&](const auto& entry) {
    return std::none_of(toplevels_.begin(), toplevels_.end(),
                        [&](const auto& t) { return t.second.pid == entry.second; });
  });
}

void ToplevelList::moveToFront(platform::WindowNumber window) {
  // `update()` has already placed a new window, so without the erase it would be listed twice.
  std::erase(order_, window);
  order_.insert(order_.begin(), window);
}

}  // namespace wlroots
