// Turns "Start Pendulumware at login" on as the preferences window's checkbox does, from wherever
// this file was copied to, then prints what the checkbox would show after it.

#include <iostream>

#include "prefs/login_item_manager.h"

int main() {
  LoginItemManager::apply(true);
  std::cout << "enabled=" << LoginItemManager::isEnabled() << std::endl;
  return 0;
}
