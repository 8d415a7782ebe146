#include "app/app_delegate.h"

#include <iostream>

#include "platform/desktop.h"
#include "shortcut/hotkey_manager.h"
#include "shortcut/prefs_display_text.h"
#include "shortcut/shortcut_settings.h"
#include "tracking/switch_mode_setting.h"
#include "tracking/window_tracker.h"

std::shared_ptr<AppDelegate>& delegate = *new std::shared_ptr<AppDelegate>();

namespace {

// Tells a user who started the program from a terminal why the shortcut does nothing.
void reportRefusedShortcut(const std::string& shortcut, const HotkeyManager& hotKeys) {
  const std::string& reason = hotKeys.lastRefusal();
  std::cerr << "Pendulumware: the shortcut " << shortcut << " could not be registered ("
            << (reason.empty() ? "another program may hold it" : reason)
            << "); choose another in Preferences." << std::endl;
}

// A shortcut another program holds is a dead key the user would not know about: they hear it
// where they look, with what to do.
void explainHeldShortcut(const std::string& shortcut, const HotkeyManager& hotKeys) {
  std::string body =
      "Another program holds the shortcut " + shortcut + ". Choose another one in Preferences.";
  if (hotKeys.waitsForCombination())
    body += " Pendulumware takes " + shortcut + " as soon as it is free.";
  platform::desktop().showAlert({"Pendulumware", body, {}}, nullptr);
}

}  // namespace

void AppDelegate::applicationDidFinishLaunching() {
  // Each step finishes before the next; none depends on the accessibility answer.
  checkAccessibility();
  updaterController = platform::desktop().createUpdateComponent(true);
  setupMenuBar();
  WindowTracker& tracker = WindowTracker::shared();
  tracker.setSwitchesWindows(loadSwitchWindows());
  tracker.start();
  const Shortcut shortcut = loadShortcut();
  // Where the desktop's configuration binds the hot key, the program has none to register: the
  // binding runs `pendulumware --toggle`, and the preferences window shows its line.
  if (platform::desktop()
          .hotKeyBinding({shortcut.keyCode, shortcut.modifiers})
          .byDesktopConfiguration)
    return;
  HotkeyManager& hotKeys = HotkeyManager::shared();
  hotKeys.register_(shortcut.keyCode, shortcut.modifiers);
  if (hotKeys.lastRegistrationAccepted())
    return;
  const std::string text = Prefs::humanReadable(shortcut.keyCode, shortcut.modifiers);
  reportRefusedShortcut(text, hotKeys);
  if (hotKeys.lastProblem() == platform::HotKeyProblem::HeldElsewhere)
    explainHeldShortcut(text, hotKeys);
}
