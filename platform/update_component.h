#pragma once
// The software-update component: created at launch, asked for a check when the user chooses to.

#include <memory>

#include "platform/object.h"

class UpdaterController : public NSObject {
 public:
  // `startingUpdater` starts the updater at once. Both delegates may be null (no customisation).
  // Starting makes no network request by itself.
  UpdaterController(bool startingUpdater, std::weak_ptr<SelectorTarget> updaterDelegate,
                    std::weak_ptr<SelectorTarget> userDriverDelegate);
  ~UpdaterController() override;

  // A check the user asked for: the component runs it and all dialogue with the user itself,
  // without blocking the event loop. A second request while one runs brings that one forward.
  void checkForUpdates(const id& sender);

  bool performSelector(const SEL& selector, const id& argument) override;

  // Backend state.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
