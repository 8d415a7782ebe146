// The event loop, windows, activations, the hot key and the keyboard.

#include "platform/gnome/gnome_desktop.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QMetaObject>

#include "platform/control/control_service.h"
#include "platform/control/shared_connection.h"
#include "platform/control/toggle_refusal.h"
#include "platform/gnome/key_capture.h"
#include "platform/gnome/window_system.h"
#include "platform/qt/program_identity.h"
#include "platform/qt/ui/alert_box.h"
#include "platform/qt/ui/application.h"

namespace gnome {

namespace {

// The Shell's own clients speak Wayland; so do the program's windows, with no X server needed.
void ensureApplication() {
  qtkit::ensureWaylandApplication(qtkit::CompositorCheck::None);
}

}  // namespace

GnomeDesktop::GnomeDesktop() = default;
GnomeDesktop::~GnomeDesktop() = default;

WindowSystem& GnomeDesktop::shell() {
  if (!shell_) {
    ensureApplication();
    shell_ = std::make_unique<WindowSystem>();
    shell_->observeExtension(
        [this](const WindowSystem::ExtensionChange& change) { extensionChanged(change); });
  }
  return *shell_;
}

int GnomeDesktop::run(std::function<void()> didFinishLaunching) {
  shell();
  return runEventLoop(std::move(didFinishLaunching));
}

void GnomeDesktop::runInBackground() {
  // A Wayland client has no dock entry or menu bar to give up: the panel indicator or the tray
  // icon is all the program shows.
  shell();
}

// A Wayland client cannot focus itself; the Shell activates the program's front window for it.
// A window shown a moment ago may not be listed yet: the Shell focuses a new window itself.
void GnomeDesktop::activateProgram() {
  const std::vector<platform::WindowNumber> own = shell().processWindows(getpid());
  if (!own.empty())
    shell().raiseWindow(own.front());
}

// On Wayland nothing else keeps a second copy away: the name on the bus is the guard.
// `pendulumware --toggle` hears why nothing switches while the extension is away, and ends with
// status 1, rather than 0 as though it had switched. The extension serves the connection that
// owns the name: the Shell's end follows the channel onto each connection it claims the name on.
void GnomeDesktop::serveControlRequests(platform::ControlRequests requests) {
  shell();
  control::refuseToggleWhen([this] { return switchingUnavailable(); });
  control::shareConnectionWith(
      [this](const QDBusConnection& connection) { shell().useConnection(connection); });
  control::serveProgram(std::move(requests), control::Guard::BusName);
}

std::vector<platform::ListedWindow> GnomeDesktop::windowList() {
  return shell().windowList();
}

std::vector<platform::WindowNumber> GnomeDesktop::processWindows(platform::ProcessId pid) {
  return shell().processWindows(pid);
}

bool GnomeDesktop::raiseWindow(platform::WindowNumber window) {
  return shell().raiseWindow(window);
}

bool GnomeDesktop::activateApplication(platform::ProcessId pid) {
  return shell().activateApplication(pid);
}

bool GnomeDesktop::activateWindow(platform::WindowNumber window) {
  return shell().activateWindow(window);
}

// The program's own alerts come and go without becoming the active window. The window focused
// again when one closes is reported once more, which changes nothing: it is the current one.
void GnomeDesktop::observeActivations(std::function<void(const platform::Activation&)> activated) {
  shell().observeActivations(
      [this, activated = std::move(activated)](const platform::Activation& app) {
        if (app.pid == getpid() && qtkit::ui::alertOnScreen())
          return;
        activated(app);
      });
}

platform::HotKeyRegistration GnomeDesktop::registerHotKey(platform::KeyCombination combination,
                                                          platform::HotKeyCallbacks callbacks) {
  return shell().registerHotKey(combination, std::move(callbacks));
}

void GnomeDesktop::unregisterHotKey(uint64_t id) {
  shell().unregisterHotKey(id);
}

std::string GnomeDesktop::keyCharacter(uint32_t keyCode) {
  return shell().keyCharacter(keyCode);
}

platform::KeyCaptureScope GnomeDesktop::startKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  shell();
  return startOwnWindowKeyCapture(std::move(pressed));
}

void GnomeDesktop::stopKeyCapture() {
  stopOwnWindowKeyCapture();
}

}  // namespace gnome
