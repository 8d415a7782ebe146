// An event filter on the application sees each press before any widget or shortcut does, so a
// press made while recording is the recording's alone: Return does not press "Done".

#include "platform/gnome/gnome_key_capture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QObject>
#include <optional>

#include "platform/gnome/shell_accelerator.h"

namespace gnome {

namespace {

platform::EventFlags flagsFromQt(uint32_t qtModifiers) {
  platform::EventFlags flags = 0;
  if (qtModifiers & Qt::ControlModifier)
    flags |= platform::kEventFlagControl;
  if (qtModifiers & Qt::AltModifier)
    flags |= platform::kEventFlagOption;
  if (qtModifiers & Qt::MetaModifier)
    flags |= platform::kEventFlagCommand;
  if (qtModifiers & Qt::ShiftModifier)
    flags |= platform::kEventFlagShift;
  return flags;
}

class OwnWindowKeyCapture : public QObject {
 public:
  void begin(std::function<void(const platform::KeyEvent&)> pressed) {
    pressed_ = std::move(pressed);
    ++generation_;
  }
  void end() {
    pressed_ = nullptr;
    ++generation_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!pressed_)
      return QObject::eventFilter(watched, event);
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        // Accepted, Qt asks no shortcut about the press and delivers it as a press.
        event->accept();
        return true;
      case QEvent::KeyRelease:
        return true;
      case QEvent::KeyPress:
        onPress(*static_cast<QKeyEvent*>(event));
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }

 private:
  void onPress(const QKeyEvent& event) {
    if (event.isAutoRepeat())
      return;
    const std::optional<platform::KeyEvent> press = keyEventForScanCode(
        event.nativeScanCode(), static_cast<uint32_t>(event.modifiers().toInt()));
    if (press)
      deliver(*press);
  }

  // From the event loop, not inside Qt's delivery of the press: the recorder's owner stores
  // settings, changes the hot key and may end the capture or close the window.
  void deliver(const platform::KeyEvent& press) {
    QMetaObject::invokeMethod(
        this,
        [this, press, generation = generation_] {
          if (pressed_ && generation == generation_)
            pressed_(press);
        },
        Qt::QueuedConnection);
  }

  std::function<void(const platform::KeyEvent&)> pressed_;
  uint64_t generation_ = 0;
};

// Lives as long as the application object, which owns it.
OwnWindowKeyCapture* capture = nullptr;

}  // namespace

std::optional<platform::KeyEvent> keyEventForScanCode(uint32_t scanCode, uint32_t qtModifiers) {
  const std::optional<uint16_t> key = virtualKeyForShellKeyCode(scanCode);
  if (!key)
    return std::nullopt;
  return platform::KeyEvent{*key, flagsFromQt(qtModifiers)};
}

platform::KeyCaptureScope startOwnWindowKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return {};
  if (!capture) {
    capture = new OwnWindowKeyCapture();
    capture->setParent(app);
    app->installEventFilter(capture);
    QObject::connect(capture, &QObject::destroyed, [] { capture = nullptr; });
  }
  capture->begin(std::move(pressed));
  return {true, false};
}

void stopOwnWindowKeyCapture() {
  if (capture)
    capture->end();
}

}  // namespace gnome
