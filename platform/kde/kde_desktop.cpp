// The event loop, the program itself, windows, activations and keys.

#include "platform/kde/kde_desktop.h"

#include <unistd.h>
#include <wayland-client.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "platform/kde/program_sync.h"
#include "platform/kde/qt_key_codes.h"
#include "platform/kde/window_system.h"
#include "platform/qt/program_identity.h"
#include "platform/qt/termination_signals.h"
#include "platform/qt/ui/alert_box.h"
#include "platform/qt/ui/application.h"
#include "platform/qt/ui/interface_widgets.h"
#include "platform/virtual_key_codes.h"

namespace kde {

namespace {

// Qt aborts with several lines of advice when it finds no compositor; say it once and leave.
void requireCompositor() {
  if (wl_display* probe = wl_display_connect(nullptr)) {
    wl_display_disconnect(probe);
    return;
  }
  const char* display = std::getenv("WAYLAND_DISPLAY");
  std::fprintf(stderr, "%s: cannot connect to the Wayland compositor %s\n", qtkit::kProgramFileName,
               display && *display ? display : "(WAYLAND_DISPLAY is not set)");
  std::exit(EXIT_FAILURE);
}

void ensureApplication() {
  if (QCoreApplication::instance())
    return;
  // The windows go to KWin directly, not through Xwayland.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "wayland");
  if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith("wayland"))
    requireCompositor();
  qtkit::ensureApplication();
}

}  // namespace

// KWin reports an alert's focus on the program's own connection, which the program may read only
// after the user has answered the alert (a quick Return): when an alert goes, everything KWin
// sent before is read while it still counts as shown.
class AlertCloseWatch : public QObject {
 public:
  explicit AlertCloseWatch(WindowSystem& windows) : windows_(windows) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  bool alertShownOrClosing() const { return closing_ || qtkit::ui::alertOnScreen(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && !closing_ && qtkit::ui::isAlert(watched)) {
      closing_ = true;
      windows_.catchUp();
      closing_ = false;
    }
    return false;
  }

 private:
  WindowSystem& windows_;
  bool closing_ = false;
};

KdeDesktop::KdeDesktop() = default;

KdeDesktop::~KdeDesktop() {
  alertWatch_.reset();
  sync_.reset();
  windows_.reset();
}

WindowSystem& KdeDesktop::windows() {
  if (!windows_) {
    ensureApplication();
    windows_ = std::make_unique<WindowSystem>();
    alertWatch_ = std::make_unique<AlertCloseWatch>(*windows_);
    windows_->treatOwnWindowsAsAlertsWhile([this] { return alertWatch_->alertShownOrClosing(); });
    sync_ = std::make_unique<ProgramSync>(*windows_);
    // KGlobalAccel keeps a block, and an action's keys, after the program has gone: on its way
    // out the program lifts a block the recorder left and gives its shortcuts back.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [this] {
      windows_->blockGlobalShortcuts(false);
      windows_->unregisterAllHotKeys();
    });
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

std::vector<platform::ListedWindow> KdeDesktop::windowList() {
  return windows().windowList();
}

std::vector<platform::WindowNumber> KdeDesktop::processWindows(platform::ProcessId pid) {
  return windows().processWindows(pid);
}

bool KdeDesktop::raiseWindow(platform::WindowNumber window) {
  return windows().raiseWindow(window);
}

bool KdeDesktop::activateApplication(platform::ProcessId pid) {
  return windows().activateApplication(pid);
}

bool KdeDesktop::activateWindow(platform::WindowNumber window) {
  return windows().activateWindow(window);
}

void KdeDesktop::observeActivations(std::function<void(const platform::Activation&)> activated) {
  windows().observeActivations(std::move(activated));
}

platform::HotKeyRegistration KdeDesktop::registerHotKey(platform::KeyCombination combination,
                                                        platform::HotKeyCallbacks callbacks) {
  return windows().registerHotKey(combination, std::move(callbacks));
}

void KdeDesktop::unregisterHotKey(uint64_t id) {
  windows().unregisterHotKey(id);
}

std::string KdeDesktop::keyCharacter(uint32_t keyCode) {
  // The recorder names a key by the symbol it typed, as a US keyboard places it, and KGlobalAccel
  // matches that symbol whatever the layout: the key shows the same character the combination
  // fires on.
  return usKeyCharacter(keyCode);
}

platform::ModifierNames KdeDesktop::modifierNames() {
  return windows().modifierNames();
}

platform::KeyCaptureScope KdeDesktop::startKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  // KWin shows no client the keys sent to other applications: the program's own windows only.
  // A combination KGlobalAccel holds (the program's own shortcut among them) would never reach
  // them, so the session's shortcuts rest while the recorder records.
  windows().blockGlobalShortcuts(true);
  return qtkit::ui::startWidgetKeyCapture(std::move(pressed));
}

void KdeDesktop::stopKeyCapture() {
  qtkit::ui::stopWidgetKeyCapture();
  if (windows_)
    windows_->blockGlobalShortcuts(false);
}

}  // namespace kde
