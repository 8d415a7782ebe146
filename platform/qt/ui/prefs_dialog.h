#pragma once
// The preferences window as a dialog of Qt's own widgets, drawn from the program's model: the
// caption, the shortcut recorder, the explanation, the login checkbox and the default button
// "Done". Qt's focus, Tab order and default button are Qt's; only while the recorder records do
// key presses go to the recording alone.

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QPointer>

#include "platform/interface.h"

class QCheckBox;
class QPushButton;

namespace qtkit::ui {

class RecorderWidget;

class PrefsDialog : public QDialog, private QAbstractNativeEventFilter {
 public:
  PrefsDialog(const platform::PrefsWindowModel& model, platform::PrefsWindowEvents& events);

  void bringToFront();
  // Ends the window the way every close does: windowWillClose() first, then the window leaves the
  // screen. Only the first close reports; the program may destroy the view from within it.
  void closeWindow();
  void showRecorder(const platform::RecorderModel& recorder);
  void showLoginCheckbox(bool checked);
  void showSwitchWindowsCheckbox(bool checked);
  // The view is going: from now on nothing reaches the program's events.
  void forgetEvents() { events_ = nullptr; }

  RecorderWidget* recorder() const { return recorder_; }
  QCheckBox* loginCheckbox() const { return loginCheckbox_; }
  QCheckBox* switchWindowsCheckbox() const { return switchWindowsCheckbox_; }
  QPushButton* doneButton() const { return done_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape, as in every dialog: the window closes.
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Watches for the X window under the dialog being destroyed by another client.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  // Tells the program, unless the window has closed or the view has gone.
  void report(void (platform::PrefsWindowEvents::*what)());
  void placeOnScreen(double width, double height);
  QCheckBox* addCheckbox(const platform::CheckboxModel& model, double height,
                         void (platform::PrefsWindowEvents::*clicked)(bool));

  platform::PrefsWindowEvents* events_;
  bool closed_ = false;
  RecorderWidget* recorder_ = nullptr;
  QCheckBox* loginCheckbox_ = nullptr;
  QCheckBox* switchWindowsCheckbox_ = nullptr;
  QPushButton* done_ = nullptr;
};

// The view the program holds. Destroying it takes the dialog away without a windowWillClose().
class PrefsDialogView : public platform::PrefsWindowView {
 public:
  explicit PrefsDialogView(PrefsDialog* dialog) : dialog_(dialog) {}
  ~PrefsDialogView() override;

  void bringToFront() override;
  void close() override;
  void showRecorder(const platform::RecorderModel& recorder) override;
  void showLoginCheckbox(bool checked) override;
  void showSwitchWindowsCheckbox(bool checked) override;

  PrefsDialog* dialog() const { return dialog_; }

 private:
  QPointer<PrefsDialog> dialog_;
};

}  // namespace qtkit::ui
