// Stored settings, the login item, the permission, alerts, URLs, the update component and the
// control channel on the simulated desktop.
#include "platform/sim/desktop.h"

namespace sim {

// ---- Stored settings ----------------------------------------------------------------------------

std::optional<int64_t> Desktop::storedInteger(const std::string& key) {
  // A key that was never stored gives no value, which callers can tell from a stored 0.
  auto it = stored_.find(key);
  if (it == stored_.end())
    return std::nullopt;
  return it->second;
}

platform::ChangeResult Desktop::storeInteger(const std::string& key, int64_t value) {
  // Checked before writing, so a refused store keeps the old value: with 5 stored, a refused 7
  // still reads back as 5.
  if (auto refused = refusedStores_.find(key); refused != refusedStores_.end())
    return platform::ChangeResult::failure(refused->second);
  stored_[key] = value;
  return platform::ChangeResult::success();
}

// The refusal lasts for this key until it is lifted by passing an empty reason; values already
// stored stay readable.
void Desktop::refuseStoring(const std::string& key, std::string reason) {
  if (reason.empty()) {
    refusedStores_.erase(key);
  } else {
    refusedStores_[key] = std::move(reason);
  }
}

// ---- Starting at login --------------------------------------------------------------------------

platform::ChangeResult Desktop::setStartsAtLogin(bool startAtLogin) {
  loginItemRequests_.push_back(startAtLogin ? LoginItemRequest::Register
                                            : LoginItemRequest::Unregister);
  if (loginItemFailure_) {
    std::string error = std::move(*loginItemFailure_);
    loginItemFailure_.reset();
    return platform::ChangeResult::failure(std::move(error));
  }
  startsAtLogin_ = startAtLogin;
  return platform::ChangeResult::success();
}

// A second call before the next change replaces the first error; failures do not queue up.
void Desktop::failNextLoginItemChange(std::string error) {
  loginItemFailure_ = std::move(error);
}

// ---- Alerts and URLs ----------------------------------------------------------------------------

void Desktop::showAlert(const platform::AlertContent& alert, std::function<void(size_t)> answered) {
  ShownAlert shown{alert.headline, alert.body, alert.buttons, platform::kFirstButton};
  if (!alertAnswers_.empty()) {
    const std::vector<std::string> buttons =
        alert.buttons.empty() ? std::vector<std::string>{"OK"} : alert.buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (buttons[i] == alertAnswers_.front())
        shown.response = i;
    }
    alertAnswers_.pop_front();
  }
  // The alert comes and goes without making the program the frontmost application.
  if (alertObserver_)
    alertObserver_(shown);
  alerts_.push_back(shown);
  ++alertsOnScreen_;
  // The user answers once the loop gets to it; a program that ended meanwhile hears nothing.
  post([this, response = shown.response, answered = std::move(answered)] {
    --alertsOnScreen_;
    if (answered)
      answered(response);
  });
}

// Answers are used in the order they were queued, one for each alert.
void Desktop::answerNextAlert(std::string buttonTitle) {
  alertAnswers_.push_back(std::move(buttonTitle));
}

void Desktop::onAlertShown(std::function<void(const ShownAlert&)> observer) {
  alertObserver_ = std::move(observer);
}

bool Desktop::openURL(const std::string& url) {
  if (refuseURLs_)
    return false;
  // Only URLs that were accepted are listed; a refused one leaves no trace.
  openedURLs_.push_back(url);
  return true;
}

// ---- The update component -----------------------------------------------------------------------

// Records what it was asked.
class Desktop::UpdateComponent final : public platform::UpdateComponent {
 public:
  explicit UpdateComponent(std::shared_ptr<UpdaterRecord> record) : record_(std::move(record)) {}
  void checkForUpdates() override { ++record_->userInitiatedChecks; }

 private:
  std::shared_ptr<UpdaterRecord> record_;
};

std::unique_ptr<platform::UpdateComponent> Desktop::createUpdateComponent(bool startingUpdater) {
  auto record = std::make_shared<UpdaterRecord>(UpdaterRecord{startingUpdater, 0});
  // The component and the desktop's list refer to the same record, so checks counted by the
  // component show up in the list. Added before the move below empties record.
  updaters_.push_back(record);
  return std::make_unique<UpdateComponent>(std::move(record));
}

// ---- Requests from other processes --------------------------------------------------------------

void Desktop::serveControlRequests(platform::ControlRequests requests) {
  if (controlChannelServings_++ == 0)
    trayIconsWhenServed_ = trayIcons().size();
  controlRequests_ = std::move(requests);
}

namespace {

// Returns a copy, which stays callable if the served set is replaced during the call. A callback
// the program left unset comes back empty.
std::function<void()> servedFor(const platform::ControlRequests& served, ControlRequest request) {
  switch (request) {
    case ControlRequest::Toggle:
      return served.toggle;
    case ControlRequest::ShowPreferences:
      return served.showPreferences;
    case ControlRequest::Quit:
      return served.quit;
    case ControlRequest::CheckForUpdates:
      return served.checkForUpdates;
  }
  return {};
}

}  // namespace

// True means that the request was queued, not that it was carried out; false means that the
// program has not served the channel yet.
bool Desktop::sendControlRequest(ControlRequest request) {
  if (!controlRequests_)
    return false;
  // The callback is the one being served when the loop gets to the request; a copy, as it may
  // run on while the program serves others.
  post([this, request] {
    const platform::ControlRequests& served = *controlRequests_;
    const std::function<void()> callback = servedFor(served, request);
    // A request without a callback is dropped here, although the sender was told true.
    if (callback)
      callback();
  });
  return true;
}

}  // namespace sim
