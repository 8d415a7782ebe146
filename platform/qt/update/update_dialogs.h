#pragma once
// The update check's windows on the desktop, made as the program's other alerts are
// (platform/qt/ui/alert_box.h): titled after the program, a headline above the text, and owned by
// the program's shown window when there is one. A progress window with Cancel while the feed is
// fetched, then one window with the outcome. Each is shown and answered through callbacks; none
// blocks the program or runs a nested event loop.

#include <memory>

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "platform/qt/ui/alert_box.h"
#include "platform/qt/update/update_ui.h"

class UpdateDialogs : public UpdateUi {
 public:
  UpdateDialogs();
  ~UpdateDialogs() override;

  void showProgress(std::function<void()> onCancel) override;
  void closeProgress() override;
  void bringForward() override;
  void showOutcome(const CheckOutcome& outcome,
                   std::function<void(OutcomeChoice)> answered) override;

  // The windows while they are shown, for tests.
  QMessageBox* progressWindow() const;
  QMessageBox* outcomeWindow() const;

 private:
  QPointer<QMessageBox> progress_;
  QPointer<QMessageBox> outcome_;
  // Lives as long as the windows' owner: no answer goes out once it is gone.
  std::unique_ptr<QObject> answers_;
};

// The outcome's window, not yet shown: for a newer version its first button is "Download", and
// the release notes stand under the text; every other outcome has "OK" alone.
qtkit::ui::AlertBox makeOutcomeBox(const CheckOutcome& outcome);

// What the user chose, from the outcome and the index of the button that ended its window
// (qtkit::ui::answerOf).
OutcomeChoice outcomeChoice(const CheckOutcome& outcome, size_t answer);
