#pragma once
// The application delegate: brings the program up once launching has finished and holds the
// shell's long-lived objects.

#include <cstdint>
#include <memory>

#include "platform/application.h"
#include "platform/object.h"
#include "platform/status_bar.h"
#include "platform/update_component.h"

class AppDelegate : public NSObject, public NSApplicationDelegate {
 public:
  AppDelegate() = default;

  // The status-bar item with the program's menu; made in the launch sequence.
  std::shared_ptr<NSStatusItem> statusItem;
  // The update component; made in the launch sequence.
  std::shared_ptr<UpdaterController> updaterController;

  // The launch sequence, in order: the accessibility check, the update component, the status-bar
  // menu, activation tracking, then the stored shortcut registered as the hot key.
  void applicationDidFinishLaunching(const id& notification);

  // Explains how to grant the accessibility permission and offers to open the settings.
  void showAccessibilityAlert();

  // The status-bar menu's actions.
  // Asks the update component for a check; it talks to the user itself.
  void checkForUpdates();
  // Opens the preferences window, or brings the open one forward.
  void openPrefs();
  // Ends the program at once; nothing needs saving.
  void quitApp();

  bool performSelector(const SEL& selector, const id& argument) override;

 private:
  // Asks whether the program may use the accessibility interface, letting the desktop prompt;
  // explains in an alert when it may not. Returns once the alert is dismissed.
  void checkAccessibility();
  // The status-bar item and its menu.
  void setupMenuBar();
  // Tells a user who started the program from a terminal why the shortcut does nothing.
  static void reportRefusedShortcut(uint32_t keyCode, uint32_t modifiers);
};

// The one delegate, from its creation in main to the end of the process. The application object
// holds it only weakly; this is what keeps it alive. It is never torn down, not even while the
// process exits: its status item must not outlive the desktop connection it is shown through.
extern std::shared_ptr<AppDelegate>& delegate;
