#include "platform/update_component.h"

#include "platform/x11/update/updater_impl.h"

// There are no delegates to consult and nothing to start ahead of time: the component stays
// silent until the user asks for a check.
UpdaterController::UpdaterController(bool, std::weak_ptr<SelectorTarget>,
                                     std::weak_ptr<SelectorTarget>)
    : impl_(std::make_unique<Impl>(buildUpdaterSettings())) {}

UpdaterController::~UpdaterController() = default;

void UpdaterController::checkForUpdates(const id&) {
  impl_->checkForUpdates();
}

bool UpdaterController::performSelector(const SEL& selector, const id& argument) {
  if (selector != "checkForUpdates:") {
    return false;
  }
  checkForUpdates(argument);
  return true;
}
