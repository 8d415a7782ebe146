#include "platform/qt/ui/prefs_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <cmath>

#include <xcb/xcb.h>

#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/ui/model_drawing.h"
#include "platform/qt/ui/model_label.h"
#include "platform/qt/ui/program_exit.h"
#include "platform/qt/ui/recorder_widget.h"
#include "platform/qt/ui/symbol_icons.h"

namespace qtkit::ui {

namespace {

// A titled window with a close button, neither resized nor minimised; an ordinary window rather
// than a dialog, so that it names no window it would be transient for.
constexpr Qt::WindowFlags kWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

bool isKeyEvent(const QEvent& event) {
  const QEvent::Type type = event.type();
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

}  // namespace

PrefsDialog::PrefsDialog(const platform::PrefsWindowModel& model,
                         platform::PrefsWindowEvents& events)
    : QDialog(nullptr, kWindowFlags), events_(&events) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QString::fromStdString(model.title));
  // Taskbars and window switchers show the program's own icon for it.
  setWindowIcon(programIcon());
  const double height = model.contentHeight;
  new ModelLabel(model.caption, height, this);
  recorder_ = new RecorderWidget(
      model.recorder, [this] { report(&platform::PrefsWindowEvents::recorderClicked); }, this);
  recorder_->setGeometry(flippedRect(model.recorder.frame, height));
  new ModelLabel(model.explanation, height, this);

  loginCheckbox_ =
      addCheckbox(model.loginCheckbox, height, &platform::PrefsWindowEvents::loginCheckboxClicked);
  switchWindowsCheckbox_ = addCheckbox(model.switchWindowsCheckbox, height,
                                       &platform::PrefsWindowEvents::switchWindowsCheckboxClicked);

  done_ = new QPushButton(QString::fromStdString(model.done.title), this);
  done_->setGeometry(flippedRect(model.done.frame, height));
  done_->setDefault(model.done.isDefault);
  connect(done_, &QPushButton::clicked, this,
          [this] { report(&platform::PrefsWindowEvents::doneClicked); });

  setTabOrder(recorder_, loginCheckbox_);
  setTabOrder(loginCheckbox_, switchWindowsCheckbox_);
  setTabOrder(switchWindowsCheckbox_, done_);
  recorder_->setFocus(Qt::OtherFocusReason);
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>())
    child->installEventFilter(this);
  placeOnScreen(model.contentWidth, height);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

QCheckBox* PrefsDialog::addCheckbox(const platform::CheckboxModel& model, double height,
                                    void (platform::PrefsWindowEvents::*clicked)(bool)) {
  auto* box = new QCheckBox(QString::fromStdString(model.title), this);
  box->setGeometry(flippedRect(model.frame, height));
  box->setChecked(model.checked);
  connect(box, &QCheckBox::clicked, this, [this, clicked](bool checked) {
    if (events_ && !closed_)
      (events_->*clicked)(checked);
  });
  return box;
}

void PrefsDialog::placeOnScreen(double width, double height) {
  const QSize size(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
  setFixedSize(size);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  // Centred across, and a little above the middle: the eye reads the upper half as the centre.
  const QRect free = screen->availableGeometry();
  const int left = free.x() + (free.width() - size.width()) / 2;
  const int top = free.y() + std::max(0, free.height() - size.height()) / 3;
  setGeometry(QRect(QPoint(left, top), size));
}

void PrefsDialog::report(void (platform::PrefsWindowEvents::*what)()) {
  if (events_ && !closed_)
    (events_->*what)();
}

void PrefsDialog::bringToFront() {
  closed_ = false;
  show();
  raise();
  activateWindow();
}

void PrefsDialog::closeWindow() {
  if (closed_)
    return;
  closed_ = true;
  // The program may destroy the view from here; the view then leaves this dialog to the event
  // loop to delete, so it is still there to hide.
  if (events_)
    events_->windowWillClose();
  hide();
}

void PrefsDialog::showRecorder(const platform::RecorderModel& recorder) {
  recorder_->showModel(recorder);
  // A recording takes the keyboard, as a click on the field does.
  if (recorder.recording && !recorder_->hasFocus())
    recorder_->setFocus(Qt::OtherFocusReason);
}

void PrefsDialog::showLoginCheckbox(bool checked) {
  const QSignalBlocker quiet(loginCheckbox_);
  loginCheckbox_->setChecked(checked);
}

void PrefsDialog::showSwitchWindowsCheckbox(bool checked) {
  const QSignalBlocker quiet(switchWindowsCheckbox_);
  switchWindowsCheckbox_->setChecked(checked);
}

void PrefsDialog::closeEvent(QCloseEvent* event) {
  // The window's close button, or a window manager asking: the window ends as every close does.
  event->ignore();
  closeWindow();
}

void PrefsDialog::reject() {
  closeWindow();
}

bool PrefsDialog::eventFilter(QObject* watched, QEvent* event) {
  // While recording, key presses belong to the recording, which the key capture delivers: Return
  // does not press "Done", Tab does not move on, Space does not toggle the checkbox.
  if (recorder_ && recorder_->isRecording() && isKeyEvent(*event)) {
    event->accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool PrefsDialog::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
    return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
    return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  const WId native = internalWinId();
  if (native == 0 || destroyed->window != native)
    return false;
  // Another client destroyed the window (xdotool windowclose, a window manager): it ends as a
  // closed one does. From the event loop, not inside Qt's event reading, as the program may
  // destroy the view and open windows meanwhile.
  QMetaObject::invokeMethod(this, &PrefsDialog::closeWindow, Qt::QueuedConnection);
  return false;
}

PrefsDialogView::~PrefsDialogView() {
  if (!dialog_)
    return;
  dialog_->forgetEvents();
  // At the program's exit Qt's own objects may be gone already.
  if (programIsExiting())
    return;
  dialog_->hide();
  // The view may go while one of the dialog's widgets is still handling the click that closed it.
  dialog_->deleteLater();
}

void PrefsDialogView::bringToFront() {
  if (dialog_)
    dialog_->bringToFront();
}

void PrefsDialogView::close() {
  // The last use of this view: the program may destroy it before this returns.
  if (dialog_)
    dialog_->closeWindow();
}

void PrefsDialogView::showRecorder(const platform::RecorderModel& recorder) {
  if (dialog_)
    dialog_->showRecorder(recorder);
}

void PrefsDialogView::showLoginCheckbox(bool checked) {
  if (dialog_)
    dialog_->showLoginCheckbox(checked);
}

void PrefsDialogView::showSwitchWindowsCheckbox(bool checked) {
  if (dialog_)
    dialog_->showSwitchWindowsCheckbox(checked);
}

std::unique_ptr<platform::PrefsWindowView> makePrefsDialog(const platform::PrefsWindowModel& model,
                                                           platform::PrefsWindowEvents& events) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return nullptr;
  watchForProgramExit();
  return std::make_unique<PrefsDialogView>(new PrefsDialog(model, events));
}

}  // namespace qtkit::ui
