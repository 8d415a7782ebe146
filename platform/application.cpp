#include "platform/application.h"

NSApplication& NSApplication::sharedApplication() {
  static NSApplication application;
  return application;
}

bool NSApplication::setActivationPolicy(NSApplicationActivationPolicy policy) {
  if (policy < NSApplicationActivationPolicyRegular || policy > 2) return false;
  activationPolicy_ = policy;
  return true;
}
