#pragma once
// Stands in for the user: records what the update check shows and answers its dialogs.

#include <functional>
#include <vector>

#include "platform/qt/update/update_ui.h"

class RecordingUpdateUi : public UpdateUi {
 public:
  void showProgress(std::function<void()> onCancel) override {
    ++progressShown;
    progressOpen = true;
    cancel_ = std::move(onCancel);
  }
  void closeProgress() override { progressOpen = false; }
  void bringForward() override { ++broughtForward; }
  OutcomeChoice showOutcome(const CheckOutcome& outcome) override {
    outcomes.push_back(outcome);
    if (whileOutcomeOpen) {
      whileOutcomeOpen();
    }
    return answer;
  }

  // What the user does in the progress window.
  void pressCancel() { cancel_(); }

  int progressShown = 0;
  bool progressOpen = false;
  int broughtForward = 0;
  std::vector<CheckOutcome> outcomes;
  OutcomeChoice answer = OutcomeChoice::Dismiss;
  std::function<void()> whileOutcomeOpen;

 private:
  std::function<void()> cancel_;
};
