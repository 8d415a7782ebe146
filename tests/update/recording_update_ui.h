#pragma once
// Stands in for the user: records what the update check shows and answers its windows, from the
// event loop as the desktop's windows answer.

#include <QCoreApplication>
#include <QTimer>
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
  void showOutcome(const CheckOutcome& outcome,
                   std::function<void(OutcomeChoice)> answered) override {
    outcomes.push_back(outcome);
    outcomeOpen = true;
    answered_ = std::move(answered);
    if (whileOutcomeOpen) {
      whileOutcomeOpen();
    }
    if (answersAtOnce) {
      QTimer::singleShot(0, [this, choice = answer] { answerOutcome(choice); });
    }
  }

  // What the user does in the progress window.
  void pressCancel() { cancel_(); }
  // What the user does in the outcome's window, however it goes.
  void answerOutcome(OutcomeChoice choice) {
    if (!outcomeOpen) {
      return;
    }
    outcomeOpen = false;
    answered_(choice);
  }

  int progressShown = 0;
  bool progressOpen = false;
  int broughtForward = 0;
  std::vector<CheckOutcome> outcomes;
  bool outcomeOpen = false;
  // The answer given to each outcome, from the event loop, unless the test answers it itself.
  OutcomeChoice answer = OutcomeChoice::Dismiss;
  bool answersAtOnce = true;
  std::function<void()> whileOutcomeOpen;

 private:
  std::function<void()> cancel_;
  std::function<void(OutcomeChoice)> answered_;
};
