// The recorder's key capture from the key presses Qt delivers to the program's own windows.
//
// An event filter on the application sees each press before any widget or shortcut does, so a
// press made while recording is the recording's alone: Return does not press "Done", and the
// tray menu's keys do nothing.

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QObject>
#include <cstdint>
#include <optional>

#include "platform/qt/ui/interface_widgets.h"
#include "platform/qt/ui/widget_key_table.h"

namespace qtkit::ui {

namespace {

// The key symbol of a press: Qt's native one where the platform gives it (xcb and Wayland do),
// else for a Latin-1 key Qt's own key, whose number is the key symbol's.
std::optional<uint32_t> keysymOf(const QKeyEvent& event) {
  if (event.nativeVirtualKey() != 0)
    return event.nativeVirtualKey();
  if (event.key() > 0 && event.key() < 0x100)
    return static_cast<uint32_t>(event.key());
  return std::nullopt;
}

class WidgetKeyCapture : public QObject {
 public:
  void begin(std::function<void(const platform::KeyEvent&)> pressed, KeyPressReader read) {
    pressed_ = std::move(pressed);
    read_ = std::move(read);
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
    if (event.isAutoRepeat() || !read_)
      return;
    if (const std::optional<platform::KeyEvent> press = read_(event))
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
  KeyPressReader read_;
  uint64_t generation_ = 0;
};

// Lives as long as the application object, which owns it.
WidgetKeyCapture* capture = nullptr;

}  // namespace

std::optional<platform::KeyEvent> keyEventBySymbol(const QKeyEvent& event) {
  const std::optional<uint32_t> keysym = keysymOf(event);
  if (!keysym)
    return std::nullopt;
  return keyEventForKeysym(*keysym, static_cast<uint32_t>(event.modifiers().toInt()));
}

platform::KeyCaptureScope startWidgetKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed, KeyPressReader read) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return {};
  if (!capture) {
    capture = new WidgetKeyCapture();
    capture->setParent(app);
    app->installEventFilter(capture);
    QObject::connect(capture, &QObject::destroyed, [] { capture = nullptr; });
  }
  capture->begin(std::move(pressed), std::move(read));
  return {true, false};
}

void stopWidgetKeyCapture() {
  if (capture)
    capture->end();
}

}  // namespace qtkit::ui
