// The interface: alerts, addresses, the tray, the preferences window and the update check. The
// widgets are platform/x11/ui/'s; the update component is platform/x11/update/'s.

#include "platform/x11/backend.h"
#include "platform/x11/ui/interface_widgets.h"
#include "platform/x11/update/updater_controller.h"
#include "platform/x11/url_handler.h"
#include "platform/x11/x11_desktop.h"

namespace x11 {

size_t X11Desktop::runAlert(const platform::AlertContent& alert) {
  ensureDesktopBackend();
  return ui::runAlertBox(alert);
}

bool X11Desktop::openURL(const std::string& url) {
  ensureDesktopBackend();
  return openWithDesktopHandler(url);
}

std::unique_ptr<platform::StatusItem> X11Desktop::addStatusItem(platform::TrayMenu menu) {
  ensureDesktopBackend();
  return ui::makeTrayIcon(std::move(menu));
}

std::unique_ptr<platform::PrefsWindowView> X11Desktop::openPrefsWindow(
    const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) {
  ensureDesktopBackend();
  return ui::makePrefsDialog(model, events);
}

std::unique_ptr<platform::UpdateComponent> X11Desktop::createUpdateComponent(bool startingUpdater) {
  ensureDesktopBackend();
  return std::make_unique<UpdaterController>(startingUpdater);
}

}  // namespace x11
