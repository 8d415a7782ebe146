// Stored settings, the login item, the permission question and the interface. The widgets are
// platform/qt/ui/'s, the update component platform/qt/update/'s.

#include "platform/control/control_service.h"
#include "platform/kde/kde_desktop.h"
#include "platform/kde/window_access.h"
#include "platform/kde/window_system.h"
#include "platform/qt/login_item.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/update/updater_controller.h"
#include "platform/qt/url_handler.h"

namespace kde {

std::optional<int64_t> KdeDesktop::storedInteger(const std::string& key) {
  return qtkit::storedInteger(key);
}

platform::ChangeResult KdeDesktop::storeInteger(const std::string& key, int64_t value) {
  return qtkit::storeInteger(key, value);
}

platform::LoginItemStatus KdeDesktop::loginItemStatus() {
  return qtkit::loginItemStatus();
}

platform::ChangeResult KdeDesktop::setLoginItemEnabled(bool startAtLogin) {
  return qtkit::setLoginItemEnabled(startAtLogin);
}

bool KdeDesktop::isTrusted(bool) {
  // KWin decides from the installed desktop entry when the program connects; there is nothing to
  // ask for at run time.
  return windows().windowManagementGranted();
}

platform::PermissionExplanation KdeDesktop::permissionExplanation() {
  return windowAccessExplanation(runningProgramPath());
}

size_t KdeDesktop::runAlert(const platform::AlertContent& alert) {
  windows();
  return qtkit::ui::runAlertBox(alert);
}

bool KdeDesktop::openURL(const std::string& url) {
  windows();
  return qtkit::openWithDesktopHandler(url);
}

std::unique_ptr<platform::StatusItem> KdeDesktop::addStatusItem(platform::TrayMenu menu) {
  windows();
  return qtkit::ui::makeTrayIcon(std::move(menu));
}

std::unique_ptr<platform::PrefsWindowView> KdeDesktop::openPrefsWindow(
    const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) {
  windows();
  return qtkit::ui::makePrefsDialog(model, events);
}

std::unique_ptr<platform::UpdateComponent> KdeDesktop::createUpdateComponent(bool startingUpdater) {
  windows();
  return std::make_unique<UpdaterController>(startingUpdater);
}

void KdeDesktop::serveControlRequests(platform::ControlRequests requests) {
  windows();
  // A Wayland session has no display selection to keep a second copy away: the name on the bus
  // does, so a second copy leaves here before it shows or registers anything.
  control::serveProgram({std::move(requests.toggle), std::move(requests.showPreferences),
                         std::move(requests.quit), std::move(requests.checkForUpdates)},
                        control::Guard::BusName);
}

}  // namespace kde
