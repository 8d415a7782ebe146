// The event loop and the program itself on Qt's application object.

#include "platform/sway/sway_desktop.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/qt/termination_signals.h"
#include "platform/sway/own_alerts.h"
#include "platform/sway/sway_window_system.h"
#include "platform/sway/wayland_application.h"

namespace sway {

SwayDesktop::SwayDesktop() = default;

// The connection to sway goes with the desktop: its hot keys are unbound then.
SwayDesktop::~SwayDesktop() = default;

WindowSystem& SwayDesktop::windows() {
  if (!windows_) {
    ensureWaylandApplication();
    windows_ = std::make_unique<WindowSystem>(socketPathFromEnvironment());
    windows_->setPassingWindows(&isOwnAlertWindow);
  }
  return *windows_;
}

int SwayDesktop::run(std::function<void()> didFinishLaunching) {
  windows();
  qtkit::endEventLoopOnTerminationSignals();
  const int status = runEventLoop(std::move(didFinishLaunching));
  // sway keeps a binding until it is unbound: the shortcut's keys would reach no application
  // after the program has gone.
  releaseHotKeys();
  return status;
}

void SwayDesktop::releaseHotKeys() {
  const std::vector<uint64_t> held = std::move(hotKeys_);
  hotKeys_.clear();
  for (uint64_t id : held)
    windows().unregisterHotKey(id);
}

void SwayDesktop::runInBackground() {
  // A Wayland client has no dock entry or menu bar to give up; its tray icon is all it shows.
  // The connections are made now, so a missing compositor is told before anything else happens.
  windows();
}

void SwayDesktop::activateProgram() {
  // Qt cannot take the focus on Wayland without a token from another client; sway gives it to
  // the program's front window when asked over its IPC.
  windows().activateApplication(static_cast<platform::ProcessId>(getpid()));
}

}  // namespace sway
