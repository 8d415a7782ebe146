#include "app/app_delegate.h"

#include "shortcut/hotkey_manager.h"
#include "shortcut/shortcut_settings.h"
#include "tracking/window_tracker.h"

std::shared_ptr<AppDelegate> delegate;

bool AppDelegate::performSelector(const SEL& selector, const id& argument) {
  if (selector == "applicationDidFinishLaunching:") {
    applicationDidFinishLaunching(argument);
    return true;
  }
  return false;
}

void AppDelegate::applicationDidFinishLaunching(const id& /*notification*/) {
  // Each step finishes before the next; none depends on the accessibility answer.
  checkAccessibility();
  updaterController = std::make_shared<UpdaterController>(true, std::weak_ptr<SelectorTarget>(),
                                                          std::weak_ptr<SelectorTarget>());
  setupMenuBar();
  WindowTracker::shared().start();
  const Shortcut shortcut = loadShortcut();
  HotkeyManager::shared().register_(shortcut.keyCode, shortcut.modifiers);
}

void AppDelegate::setupMenuBar() {
  // The status-bar item and its menu come here; until then the program runs without one.
}
