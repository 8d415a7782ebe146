#include "prefs/login_item_manager.h"

#include <iostream>

#include "platform/service_management.h"

bool LoginItemManager::apply(bool on) {
  std::shared_ptr<NSError> error;
  bool ok;
  {
    std::shared_ptr<SMAppService> service = SMAppService::mainAppService();
    ok = on ? service->registerAndReturnError(&error) : service->unregisterAndReturnError(&error);
  }
  if (ok)
    return true;
  if (!error) {
    error = std::make_shared<NSError>("LoginItemErrorDomain", 1,
                                      "The login item could not be changed.");
  }
  std::cout << "Login item error: " << error->description() << std::endl;
  return false;
}

bool LoginItemManager::isEnabled() {
  return SMAppService::mainAppService()->status() == SMAppServiceStatusEnabled;
}
