// The permission check of the launch sequence.
#include "app/app_delegate.h"
#include "platform/desktop.h"

void AppDelegate::checkAccessibility() {
  if (!platform::desktop().isTrusted(true))
    showAccessibilityAlert();
}

void AppDelegate::showAccessibilityAlert() {
  platform::Desktop& desktop = platform::desktop();
  // The desktop says how the permission is granted there, in its own settings' words.
  const platform::PermissionExplanation why = desktop.permissionExplanation();
  const platform::AlertContent alert{
      why.messageText, why.informativeText, {why.openSettingsButton, why.laterButton}};
  if (desktop.runAlert(alert) != platform::kFirstButton || why.settingsURL.empty())
    return;
  // If the settings cannot open, there is nothing more to do.
  desktop.openURL(why.settingsURL);
}
