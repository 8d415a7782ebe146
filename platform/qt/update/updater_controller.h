#pragma once
// The update component as the program's port sees it: made at launch, asked for a check when the
// user chooses "Check for Updates...".

#include <memory>

#include "platform/interface.h"

class UpdaterController final : public platform::UpdateComponent {
 public:
  // There is nothing to start ahead of a check, so `startingUpdater` changes nothing: starting
  // makes no network request either way.
  explicit UpdaterController(bool startingUpdater);
  ~UpdaterController() override;

  void checkForUpdates() override;

  // The component's state, in updater_impl.h.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
