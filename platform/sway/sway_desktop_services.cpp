// Stored settings, the login item, the permission question and the interface: the pieces every
// Qt desktop shares (platform/qt/).

#include "platform/qt/login_item.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/update/updater_controller.h"
#include "platform/qt/url_handler.h"
#include "platform/sway/sway_desktop.h"
#include "platform/sway/sway_window_system.h"

namespace sway {

std::optional<int64_t> SwayDesktop::storedInteger(const std::string& key) {
  return qtkit::storedInteger(key);
}

platform::ChangeResult SwayDesktop::storeInteger(const std::string& key, int64_t value) {
  return qtkit::storeInteger(key, value);
}

platform::LoginItemStatus SwayDesktop::loginItemStatus() {
  return qtkit::loginItemStatus();
}

platform::ChangeResult SwayDesktop::setLoginItemEnabled(bool startAtLogin) {
  return qtkit::setLoginItemEnabled(startAtLogin);
}

bool SwayDesktop::isTrusted(bool) {
  // Every client of sway's IPC socket may list, focus and bind: there is no permission to hold,
  // and nothing to ask the user.
  return true;
}

platform::PermissionExplanation SwayDesktop::permissionExplanation() {
  // Never shown while isTrusted() holds; true all the same.
  return {"sway Connection Required",
          "Pendulumware lists, raises and activates windows through sway's IPC socket, which it "
          "finds through the SWAYSOCK variable of the session.",
          "OK", "Later", ""};
}

size_t SwayDesktop::runAlert(const platform::AlertContent& alert) {
  windows();
  return qtkit::ui::runAlertBox(alert);
}

bool SwayDesktop::openURL(const std::string& url) {
  windows();
  return qtkit::openWithDesktopHandler(url);
}

std::unique_ptr<platform::StatusItem> SwayDesktop::addStatusItem(platform::TrayMenu menu) {
  windows();
  return qtkit::ui::makeTrayIcon(std::move(menu));
}

std::unique_ptr<platform::PrefsWindowView> SwayDesktop::openPrefsWindow(
    const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) {
  windows();
  return qtkit::ui::makePrefsDialog(model, events);
}

std::unique_ptr<platform::UpdateComponent> SwayDesktop::createUpdateComponent(
    bool startingUpdater) {
  windows();
  return std::make_unique<UpdaterController>(startingUpdater);
}

}  // namespace sway
