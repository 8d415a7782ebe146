// The simulated desktop's installation and its event loop.
#include "platform/sim/desktop.h"

namespace sim {
namespace {

Desktop* installed = nullptr;

// The permission as a Mac explains it, in its settings' own words.
platform::WindowAccessHelp macPermission() {
  return {"Accessibility Permission Required",
          "Pendulumware needs Accessibility access to track and switch windows.\n\nGo to System "
          "Settings > Privacy & Security > Accessibility and enable Pendulumware, then relaunch.",
          "Open System Settings", "Later",
          "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"};
}

}  // namespace

Desktop::Desktop() : Desktop(Idle{}) {
  previous_ = installed;
  installed = this;
  installed_ = true;
}

Desktop::Desktop(Idle) : handle_(std::make_shared<Desktop*>(this)), permission_(macPermission()) {
  launchApplication(kOwnPid, kOwnName);
}

Desktop::~Desktop() {
  if (installed_ && installed == this)
    installed = previous_;
}

Desktop& Desktop::current() {
  if (installed)
    return *installed;
  // Never destroyed: calls made while the process ends still find a desktop.
  static Desktop* idle = new Desktop(Idle{});
  return *idle;
}

int Desktop::run(std::function<void()> didFinishLaunching) {
  if (terminated_)
    return 0;
  if (!launched_) {
    launched_ = true;
    if (didFinishLaunching)
      didFinishLaunching();
  }
  // The simulated loop returns once it has nothing left to deliver.
  pump();
  return 0;
}

void Desktop::terminate() {
  terminated_ = true;
}

void Desktop::post(std::function<void()> event) {
  queue_.push_back(std::move(event));
}

void Desktop::pump() {
  while (!queue_.empty() && !terminated_) {
    std::function<void()> event = std::move(queue_.front());
    queue_.pop_front();
    event();
  }
}

}  // namespace sim

platform::Desktop& platform::desktop() {
  return sim::Desktop::current();
}
