// The update component on the simulated desktop: it records what it was asked.
#include "platform/sim/desktop_state.h"
#include "platform/update_component.h"

using sim::Desktop;
using sim::DesktopAccess;

// Keeps a record of how the updater was set up and how many checks the user asked for; no check is
// carried out here. The constructor fills the record and adds it to the current desktop's list, so
// later counts can be read there.
struct UpdaterController::Impl {
  std::shared_ptr<sim::UpdaterRecord> record;
};

UpdaterController::UpdaterController(bool startingUpdater,
                                     std::weak_ptr<SelectorTarget> updaterDelegate,
                                     std::weak_ptr<SelectorTarget> userDriverDelegate)
    : impl_(std::make_unique<Impl>()) {
  impl_->record = std::make_shared<sim::UpdaterRecord>();
  impl_->record->startedUpdater = startingUpdater;
  // Only whether each delegate is alive at this moment is noted; neither is kept or called.
  impl_->record->hasUpdaterDelegate = !updaterDelegate.expired();
  impl_->record->hasUserDriverDelegate = !userDriverDelegate.expired();
  DesktopAccess::updaters(Desktop::current()).push_back(impl_->record);
}

UpdaterController::~UpdaterController() = default;

void UpdaterController::checkForUpdates(const id& /*sender*/) {
  ++impl_->record->userInitiatedChecks;
}

bool UpdaterController::performSelector(const SEL& selector, const id& argument) {
  // Any other selector is refused and leaves the count unchanged.
  if (selector != "checkForUpdates:")
    return false;
  checkForUpdates(argument);
  return true;
}
