#include "prefs/login_item_manager.h"

#include <iostream>

#include "platform/desktop.h"

namespace {
// For a desktop that reports a failure without saying why.
constexpr char kUnexplainedFailure[] = "The login item could not be changed.";
}  // namespace

bool LoginItemManager::apply(bool on) {
  const platform::ChangeResult result = platform::desktop().setStartsAtLogin(on);
  if (result.ok)
    return true;
  std::cout << "Login item error: " << (result.error.empty() ? kUnexplainedFailure : result.error)
            << std::endl;
  return false;
}

bool LoginItemManager::isEnabled() {
  return platform::desktop().startsAtLogin();
}
