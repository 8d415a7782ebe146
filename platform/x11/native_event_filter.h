#pragma once
// Sees every X event Qt reads and hands the desktop its share: active-window changes and the
// prepared switch's markers, changes of the keyboard mapping, client messages (pings among them)
// and the loss of the program's claim on the display. Events Qt needs as well are passed on. The
// hot keys' presses come on a connection of their own (platform/x11/press_reader.h).

#include <QAbstractNativeEventFilter>

namespace x11 {

class DesktopState;

class NativeEventFilter : public QAbstractNativeEventFilter {
 public:
  explicit NativeEventFilter(DesktopState& state) : state_(state) {}
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  DesktopState& state_;
};

}  // namespace x11
