// The accessibility permission check of the launch sequence.
#include "app/app_delegate.h"
#include "platform/accessibility.h"
#include "platform/alert.h"
#include "platform/workspace.h"

namespace {

// The privacy settings, opened at the list of applications allowed to use accessibility.
constexpr const char* kAccessibilitySettingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

}  // namespace

void AppDelegate::checkAccessibility() {
  Value::Map options;
  options[kAXTrustedCheckOptionPrompt] = Value::boolean(true);
  if (!AXIsProcessTrustedWithOptions(Value::map(std::move(options))))
    showAccessibilityAlert();
}

void AppDelegate::showAccessibilityAlert() {
  auto alert = std::make_shared<NSAlert>();
  alert->setMessageText("Accessibility Permission Required");
  // clang-format off
  alert->setInformativeText("Pendulumware needs Accessibility access to track and switch windows.\n\nGo to System Settings > Privacy & Security > Accessibility and enable Pendulumware, then relaunch.");
  // clang-format on
  alert->addButtonWithTitle("Open System Settings");
  alert->addButtonWithTitle("Later");
  if (alert->runModal() != NSAlertFirstButtonReturn)
    return;
  // The link is fixed and well formed; if the settings cannot open, there is nothing more to do.
  if (auto url = NSURL::URLWithString(kAccessibilitySettingsURL))
    NSWorkspace::sharedWorkspace().openURL(*url);
}
