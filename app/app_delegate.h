#pragma once
// The application delegate: brings the program up once launching has finished and holds the
// shell's long-lived objects.

#include <memory>

#include "platform/interface.h"

class AppDelegate {
 public:
  // The tray icon with the program's menu; made in the launch sequence.
  std::unique_ptr<platform::TrayIcon> statusItem;
  // The update component; made in the launch sequence.
  std::unique_ptr<platform::UpdateComponent> updaterController;

  // The launch sequence, in order: the accessibility check, the update component, the tray menu,
  // activation tracking with the stored way of switching, then the stored shortcut registered as
  // the hot key. The check's alert waits for nobody: the launch goes on while it is up, so the
  // program is ready the moment the user has given it access.
  void applicationDidFinishLaunching();

  // Gives the desktop what the running copy does when another process asks it through the
  // control channel (`pendulumware --toggle`, `--preferences`, `--quit`): switch back as the
  // shortcut does, open the preferences as the menu does, quit as the menu does. Called before
  // the launch sequence, so that a copy that leaves on finding another running has shown nothing.
  void serveControlRequests();

  // Explains how to give the program access to other applications' windows and offers to open
  // the desktop's settings for it.
  void showAccessibilityAlert();

  // The tray menu's actions.
  // Asks the update component for a check; it talks to the user itself.
  void checkForUpdates();
  // Opens the preferences window, or brings the open one forward.
  void openPrefs();
  // Ends the program at once; nothing needs saving.
  void quitApp();

 private:
  // Asks whether the program may control other applications' windows; explains in an alert when
  // it may not.
  void checkAccessibility();
  // The tray icon and its menu.
  void setupMenuBar();
};

// The one delegate, from its creation in main to the end of the process. It is never torn down,
// not even while the process exits: its tray icon must not outlive the desktop it is shown on.
extern std::shared_ptr<AppDelegate>& delegate;
