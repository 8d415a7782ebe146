// The entry: a background program with no taskbar entry, brought up by its delegate.
#include "app/app_delegate.h"
#include "platform/desktop.h"

int main() {
  platform::Desktop& desktop = platform::desktop();
  desktop.becomeAccessory();
  delegate = std::make_shared<AppDelegate>();
  return desktop.run([] { delegate->applicationDidFinishLaunching(); });
}
