// Stored settings, the login item, the permission question and the interface.

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "platform/gnome/extension_permission.h"
#include "platform/gnome/gnome_desktop.h"
#include "platform/gnome/gnome_window_system.h"
#include "platform/qt/login_item.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/update/updater_controller.h"
#include "platform/qt/url_handler.h"

namespace gnome {

namespace {

bool extensionsAppInstalled() {
  return !QStandardPaths::findExecutable(QString::fromLatin1(kExtensionsAppProgram)).isEmpty();
}

}  // namespace

std::optional<int64_t> GnomeDesktop::storedInteger(const std::string& key) {
  return qtkit::storedInteger(key);
}

platform::ChangeResult GnomeDesktop::storeInteger(const std::string& key, int64_t value) {
  return qtkit::storeInteger(key, value);
}

// GNOME starts the XDG autostart entries at login.
platform::LoginItemStatus GnomeDesktop::loginItemStatus() {
  return qtkit::loginItemStatus();
}

platform::ChangeResult GnomeDesktop::setLoginItemEnabled(bool startAtLogin) {
  return qtkit::setLoginItemEnabled(startAtLogin);
}

// GNOME asks nothing of its own: the Shell runs the extension or it does not.
bool GnomeDesktop::isTrusted(bool) {
  return extensionGrantsPermission(shell().extensionState());
}

platform::PermissionExplanation GnomeDesktop::permissionExplanation() {
  return gnome::permissionExplanation(shell().extensionState(), extensionsAppInstalled());
}

size_t GnomeDesktop::runAlert(const platform::AlertContent& alert) {
  shell();
  ++openAlerts_;
  const size_t answer = qtkit::ui::runAlertBox(alert);
  --openAlerts_;
  return answer;
}

// The Extensions app for the permission alert's address, the desktop's handler for web and mail
// addresses.
bool GnomeDesktop::openURL(const std::string& url) {
  shell();
  if (url == kExtensionsAppAddress)
    return QProcess::startDetached(QString::fromLatin1(kExtensionsAppProgram), {});
  return qtkit::openWithDesktopHandler(url);
}

// Where a tray host runs (GNOME's AppIndicator extension), the Qt tray icon shows there; the
// program's extension shows the menu in the top bar only where none does.
std::unique_ptr<platform::StatusItem> GnomeDesktop::addStatusItem(platform::TrayMenu menu) {
  shell();
  return qtkit::ui::makeTrayIcon(std::move(menu));
}

std::unique_ptr<platform::PrefsWindowView> GnomeDesktop::openPrefsWindow(
    const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events) {
  shell();
  return qtkit::ui::makePrefsDialog(model, events);
}

std::unique_ptr<platform::UpdateComponent> GnomeDesktop::createUpdateComponent(
    bool startingUpdater) {
  shell();
  return std::make_unique<UpdaterController>(startingUpdater);
}

}  // namespace gnome
