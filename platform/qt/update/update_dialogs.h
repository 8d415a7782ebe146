#pragma once
// The update check's windows on the desktop: a progress window with Cancel while the feed is
// fetched, then one modal dialog with the outcome.

#include <memory>

#include <QDialog>
#include <QPointer>
#include <QProgressDialog>

#include "platform/qt/update/update_ui.h"

class UpdateDialogs : public UpdateUi {
 public:
  UpdateDialogs() = default;
  ~UpdateDialogs() override;

  void showProgress(std::function<void()> onCancel) override;
  void closeProgress() override;
  void bringForward() override;
  OutcomeChoice showOutcome(const CheckOutcome& outcome) override;

  // The progress window while it is shown, for tests.
  QProgressDialog* progressWindow() const;

 private:
  // Kept after closing and replaced by the next check: a cancel arrives from inside its signal.
  std::unique_ptr<QProgressDialog> progress_;
  QPointer<QDialog> outcome_;
};

// The outcome's dialog, not yet shown. For a newer version, accepting it means "Download".
std::unique_ptr<QDialog> makeOutcomeDialog(const CheckOutcome& outcome);

// What the user chose, from the outcome and the result its dialog ended with.
OutcomeChoice outcomeChoice(const CheckOutcome& outcome, int dialogResult);
