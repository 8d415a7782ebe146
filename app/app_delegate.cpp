#include "app/app_delegate.h"

#include <iostream>

#include "shortcut/hotkey_manager.h"
#include "shortcut/prefs_display_text.h"
#include "shortcut/shortcut_settings.h"
#include "tracking/window_tracker.h"

std::shared_ptr<AppDelegate>& delegate = *new std::shared_ptr<AppDelegate>();

bool AppDelegate::performSelector(const SEL& selector, const id& argument) {
  if (selector == "applicationDidFinishLaunching:") {
    applicationDidFinishLaunching(argument);
  } else if (selector == "checkForUpdates") {
    checkForUpdates();
  } else if (selector == "openPrefs") {
    openPrefs();
  } else if (selector == "quitApp") {
    quitApp();
  } else {
    return false;
  }
  return true;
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
  if (!HotkeyManager::shared().lastRegistrationAccepted())
    reportRefusedShortcut(shortcut.keyCode, shortcut.modifiers);
}

void AppDelegate::reportRefusedShortcut(uint32_t keyCode, uint32_t modifiers) {
  std::cerr << "Pendulumware: the shortcut " << Prefs::humanReadable(keyCode, modifiers)
            << " could not be registered (another program may hold it); choose another in "
               "Preferences."
            << std::endl;
}
