#pragma once
// The windows of an update check, behind an interface so that tests can stand in for the user.

#include <functional>

#include "platform/qt/update/check_outcome.h"

enum class OutcomeChoice {
  Dismiss,   // "Later", "OK", or the window closed
  Download,  // "Download" for a newer version
};

class UpdateUi {
 public:
  virtual ~UpdateUi() = default;

  // Shows that a check is running; `onCancel` runs if the user cancels it.
  virtual void showProgress(std::function<void()> onCancel) = 0;
  // Closes the progress window without running `onCancel`.
  virtual void closeProgress() = 0;
  // Brings whichever window of the check is open to the front.
  virtual void bringForward() = 0;
  // Shows the outcome modally and returns once the user has answered.
  virtual OutcomeChoice showOutcome(const CheckOutcome& outcome) = 0;
};
