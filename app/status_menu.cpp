// The status-bar item, its menu, and what the menu's rows do.
#include "app/app_delegate.h"
#include "platform/image.h"
#include "platform/menu.h"
#include "prefs/prefs_window_controller.h"

namespace {

// A row that sends `action` to the delegate.
std::shared_ptr<NSMenuItem> actionRow(const std::string& title, const SEL& action,
                                      const std::string& keyEquivalent,
                                      const std::weak_ptr<SelectorTarget>& target) {
  auto row = std::make_shared<NSMenuItem>(title, action, keyEquivalent);
  row->setTarget(target);
  return row;
}

}  // namespace

void AppDelegate::setupMenuBar() {
  statusItem = NSStatusBar::systemStatusBar().statusItemWithLength(NSSquareStatusItemLength);
  // Without the symbol the button simply shows no image.
  if (const auto& button = statusItem->button())
    button->setImage(NSImage::imageWithSystemSymbolName("arrow.left.arrow.right", "Pendulumware"));

  const std::weak_ptr<SelectorTarget> self = weak_from_this();
  auto menu = std::make_shared<NSMenu>();
  auto version = std::make_shared<NSMenuItem>("Pendulumware v1.1", "", "");
  version->setEnabled(false);
  menu->addItem(version);
  menu->addItem(NSMenuItem::separatorItem());
  menu->addItem(actionRow("Check for Updates...", "checkForUpdates", "", self));
  menu->addItem(NSMenuItem::separatorItem());
  menu->addItem(actionRow("Preferences...", "openPrefs", ",", self));
  menu->addItem(NSMenuItem::separatorItem());
  menu->addItem(actionRow("Quit Pendulumware", "quitApp", "q", self));
  statusItem->setMenu(menu);
}

void AppDelegate::checkForUpdates() {
  // The component answers only its own selector, which takes a sender; call it directly.
  if (updaterController)
    updaterController->checkForUpdates(nullptr);
}

void AppDelegate::openPrefs() {
  PrefsWindowController::show();
}

void AppDelegate::quitApp() {
  NSApp().terminate(nullptr);
}
