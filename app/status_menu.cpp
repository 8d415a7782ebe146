// The tray icon, its menu, and what the menu's rows do.
#include "app/app_delegate.h"
#include "platform/desktop.h"
#include "prefs/prefs_window_controller.h"

namespace {

platform::MenuRow actionRow(std::string title, std::string menuKey, std::function<void()> action) {
  return {platform::MenuRow::Kind::Action, std::move(title), true, std::move(menuKey),
          std::move(action)};
}

}  // namespace

void AppDelegate::setupMenuBar() {
  platform::TrayMenu menu;
  // A desktop without this picture shows the program's icon or none.
  menu.iconName = "arrow.left.arrow.right";
  menu.accessibleName = "Pendulumware";
  // The delegate lives for the whole run, so the rows may call it directly.
  menu.rows = {
      {platform::MenuRow::Kind::Action, "Pendulumware v1.1", false, "", nullptr},
      platform::MenuRow::separator(),
      actionRow("Check for Updates...", "", [this] { checkForUpdates(); }),
      platform::MenuRow::separator(),
      actionRow("Preferences...", ",", [this] { openPrefs(); }),
      platform::MenuRow::separator(),
      actionRow("Quit Pendulumware", "q", [this] { quitApp(); }),
  };
  statusItem = platform::desktop().showTrayIcon(std::move(menu));
}

void AppDelegate::checkForUpdates() {
  if (updaterController)
    updaterController->checkForUpdates();
}

void AppDelegate::openPrefs() {
  PrefsWindowController::show();
}

void AppDelegate::quitApp() {
  platform::desktop().terminate();
}
