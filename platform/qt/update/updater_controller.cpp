#include "platform/qt/update/updater_controller.h"

#include "platform/qt/update/updater_impl.h"

// There are no delegates to consult and nothing to start ahead of time: the component stays
// silent until the user asks for a check.
UpdaterController::UpdaterController(bool)
    : impl_(std::make_unique<Impl>(buildUpdaterSettings())) {}

UpdaterController::~UpdaterController() = default;

void UpdaterController::checkForUpdates() {
  impl_->checkForUpdates();
}
