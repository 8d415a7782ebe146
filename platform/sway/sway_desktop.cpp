// The event loop and the program itself on Qt's application object.

#include "platform/sway/sway_desktop.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/qt/termination_signals.h"
#include "platform/qt/ui/application.h"
#include "platform/sway/own_alerts.h"
#include "platform/sway/window_system.h"

namespace sway {

namespace {

// Where the program keeps the record of its bindings (binding_record.h): the session's runtime
// folder is the user's alone and goes with the session, as the bindings do.
std::string recordFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !runtime.startsWith('/'))
    return {};
  return runtime.toStdString() + "/pendulumware";
}

}  // namespace

SwayDesktop::SwayDesktop() = default;

// The connection to sway goes with the desktop: its hot keys are unbound then.
SwayDesktop::~SwayDesktop() = default;

WindowSystem& SwayDesktop::windows() {
  if (!windows_) {
    qtkit::ensureWaylandApplication(qtkit::CompositorCheck::Required);
    windows_ = std::make_unique<WindowSystem>(socketPathFromEnvironment(),
                                              std::chrono::milliseconds(1000), recordFolder());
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
