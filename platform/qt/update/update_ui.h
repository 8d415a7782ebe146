#pragma once
// The windows of an update check, behind an interface so that tests can stand in for the user.
// Nothing here waits for the user: every window is shown and answered through callbacks, and no
// nested event loop runs while one is up.

#include <functional>

#include "platform/qt/update/check_outcome.h"

enum class OutcomeChoice {
  Dismiss,   // "Later", "OK", Escape, or the window closed whichever way
  Download,  // "Download" for a newer version
};

class UpdateUi {
 public:
  virtual ~UpdateUi() = default;

  // Shows that a check is running; `onCancel` runs if the user cancels it, or the window goes
  // another way (closed, or destroyed from outside).
  virtual void showProgress(std::function<void()> onCancel) = 0;
  // Closes the progress window without running `onCancel`.
  virtual void closeProgress() = 0;
  // Brings whichever window of the check is open to the front.
  virtual void bringForward() = 0;
  // Shows the outcome and returns at once. `answered` runs once with the user's choice when the
  // window goes, whichever way it goes, from the event loop's handling of that; never once the
  // windows are destroyed.
  virtual void showOutcome(const CheckOutcome& outcome,
                           std::function<void(OutcomeChoice)> answered) = 0;
};
