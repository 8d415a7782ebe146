// The entry: a background program with no taskbar entry, brought up by its delegate.
#include "app/app_delegate.h"
#include "platform/application.h"

int main() {
  NSApplication& app = NSApplication::sharedApplication();
  app.setActivationPolicy(NSApplicationActivationPolicyAccessory);
  delegate = std::make_shared<AppDelegate>();
  app.setDelegate(delegate);
  app.run();
  return 0;
}
