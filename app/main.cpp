// The program proper: a background program with no taskbar entry, brought up by its delegate. The
// `pendulumware` launcher (platform/control/launcher.cpp) has handled the command line before
// this runs.
#include "app/app_delegate.h"
#include "platform/desktop.h"

int main() {
  platform::Desktop& desktop = platform::desktop();
  desktop.runInBackground();
  delegate = std::make_shared<AppDelegate>();
  return desktop.run([] {
    // First: a copy that finds another running may leave here, before anything is shown.
    delegate->serveControlRequests();
    delegate->applicationDidFinishLaunching();
  });
}
