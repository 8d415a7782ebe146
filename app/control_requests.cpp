// What the running copy does when another process asks it: the command line's --toggle,
// --preferences and --quit, or the same calls bound to a key in a window manager.
#include "app/app_delegate.h"
#include "platform/desktop.h"
#include "tracking/window_tracker.h"

void AppDelegate::serveControlRequests() {
  platform::ControlRequests requests;
  // The same calls the shortcut and the menu rows make; the delegate lives for the whole run.
  requests.toggle = [] { WindowTracker::shared().toggleToPrevious(); };
  requests.showPreferences = [this] { openPrefs(); };
  requests.quit = [this] { quitApp(); };
  requests.checkForUpdates = [this] { checkForUpdates(); };
  platform::desktop().serveControlRequests(std::move(requests));
}
