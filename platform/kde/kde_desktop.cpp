// The event loop and the program itself.

#include "platform/kde/kde_desktop.h"

#include <unistd.h>

#include <QCoreApplication>

#include "platform/kde/alert_close_watch.h"
#include "platform/kde/early_close_delay.h"
#include "platform/kde/program_sync.h"
#include "platform/kde/shortcuts_inhibitor.h"
#include "platform/kde/window_system.h"
#include "platform/qt/program_identity.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/ui/application.h"

namespace kde {

namespace {

// The windows go to KWin directly, not through Xwayland.
void ensureApplication() {
  qtkit::ensureWaylandApplication(qtkit::CompositorCheck::Required);
}

}  // namespace

KdeDesktop::KdeDesktop() = default;

KdeDesktop::~KdeDesktop() {
  shortcutsInhibitor_.reset();
  earlyCloseDelay_.reset();
  alertWatch_.reset();
  sync_.reset();
  windows_.reset();
}

WindowSystem& KdeDesktop::windows() {
  if (!windows_) {
    ensureApplication();
    windows_ = std::make_unique<WindowSystem>();
    alertWatch_ = std::make_unique<AlertCloseWatch>(*windows_);
    earlyCloseDelay_ = std::make_unique<EarlyCloseDelay>();
    windows_->treatOwnWindowsAsAlertsWhile([this] { return alertWatch_->alertShownOrClosing(); });
    sync_ = std::make_unique<ProgramSync>(*windows_);
    // KGlobalAccel keeps an action's keys after the program has gone: on its way out the program
    // gives its shortcuts back. (A copy killed on the way leaves them, and the next start takes
    // them back, see GlobalAccel.)
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [this] { windows_->unregisterAllHotKeys(); });
    // An earlier copy whose recorder paused the session's shortcuts through KGlobalAccel and was
    // killed before it ended the pause left every shortcut of the session dead; this one never
    // pauses them so (see ShortcutsInhibitor) and ends such a pause.
    windows_->endShortcutPauseLeftBehind();
  }
  return *windows_;
}

int KdeDesktop::run(std::function<void()> didFinishLaunching) {
  windows();
  qtkit::endEventLoopOnTerminationSignals();
  return runEventLoop(std::move(didFinishLaunching));
}

void KdeDesktop::runInBackground() {
  // A Wayland program has no dock entry or menu bar to give up; its tray icon is all it shows.
  // The application and the connections are made now, so a missing compositor is told first.
  windows();
}

void KdeDesktop::activateProgram() {
  // A Wayland client cannot give itself the focus, but KWin activates any window on request
  // through the window-management protocol: the program's front window is one like any other.
  windows().activateApplication(::getpid());
}

}  // namespace kde
