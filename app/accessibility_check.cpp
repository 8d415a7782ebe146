// The check of the launch sequence for access to other applications' windows.
#include "app/app_delegate.h"
#include "platform/desktop.h"

void AppDelegate::checkAccessibility() {
  if (!platform::desktop().mayControlWindows())
    showAccessibilityAlert();
}

void AppDelegate::showAccessibilityAlert() {
  // The desktop says how the access is given there, in its own settings' words.
  const platform::WindowAccessHelp why = platform::desktop().windowAccessHelp();
  const platform::AlertContent alert{
      why.headline, why.body, {why.openSettingsButton, why.laterButton}};
  platform::desktop().showAlert(alert, [url = why.settingsURL](size_t button) {
    // If the settings cannot open, there is nothing more to do.
    if (button == platform::kFirstButton && !url.empty())
      platform::desktop().openURL(url);
  });
}
