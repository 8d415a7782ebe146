// The interface: alerts, addresses, the tray, the preferences window and the update check. The
// widgets are platform/qt/ui/'s; the update component is platform/qt/update/'s.

#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/update/updater_controller.h"
#include "platform/qt/url_handler.h"
#include "platform/x11/backend.h"
#include "platform/x11/x11_desktop.h"

namespace x11 {

size_t X11Desktop::runAlert(const platform::AlertContent& alert) {
  ensureDesktopBackend();
  return qtkit::ui::runAlertBox(alert);
}

bool X11Desktop::openURL(const std::string& url) {
  ensureDesktopBackend();
  return qtkit::openWithDesktopHandler(url);
}

std::unique_ptr<platform::StatusItem> X11Desktop::addStatusItem(platform::TrayMenu menu) {
  ensureDesktopBackend();
  return qtkit::ui::makeTrayIcon(std::move(menu));
}

std::unique_ptr<platform::PrefsWindowView> X11Desktop::openPrefsWindow(
    const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) {
  ensureDesktopBackend();
  return qtkit::ui::makePrefsDialog(model, events);
}

std::unique_ptr<platform::UpdateComponent> X11Desktop::createUpdateComponent(bool startingUpdater) {
  ensureDesktopBackend();
  return std::make_unique<UpdaterController>(startingUpdater);
}

}  // namespace x11
