#include "platform/update_component.h"

struct UpdaterController::Impl {};

UpdaterController::UpdaterController(bool, std::weak_ptr<SelectorTarget>,
                                     std::weak_ptr<SelectorTarget>)
    : impl_(std::make_unique<Impl>()) {}

UpdaterController::~UpdaterController() = default;

void UpdaterController::checkForUpdates(const id&) {}

bool UpdaterController::performSelector(const SEL& selector, const id& argument) {
  if (selector != "checkForUpdates:") {
    return false;
  }
  checkForUpdates(argument);
  return true;
}
