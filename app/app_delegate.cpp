#include "app/app_delegate.h"

#include <iostream>

#include "platform/desktop.h"
#include "shortcut/hotkey_manager.h"
#include "shortcut/prefs_display_text.h"
#include "shortcut/shortcut_settings.h"
#include "tracking/window_tracker.h"

std::shared_ptr<AppDelegate>& delegate = *new std::shared_ptr<AppDelegate>();

namespace {

// Tells a user who started the program from a terminal why the shortcut does nothing.
void reportRefusedShortcut(const Shortcut& shortcut, const std::string& reason) {
  std::cerr << "Pendulumware: the shortcut "
            << Prefs::humanReadable(shortcut.keyCode, shortcut.modifiers)
            << " could not be registered ("
            << (reason.empty() ? "another program may hold it" : reason)
            << "); choose another in Preferences." << std::endl;
}

}  // namespace

void AppDelegate::applicationDidFinishLaunching() {
  // Each step finishes before the next; none depends on the accessibility answer.
  checkAccessibility();
  updaterController = platform::desktop().createUpdateComponent(true);
  setupMenuBar();
  WindowTracker::shared().start();
  const Shortcut shortcut = loadShortcut();
  HotkeyManager& hotKeys = HotkeyManager::shared();
  hotKeys.register_(shortcut.keyCode, shortcut.modifiers);
  if (!hotKeys.lastRegistrationAccepted())
    reportRefusedShortcut(shortcut, hotKeys.lastRefusal());
}
