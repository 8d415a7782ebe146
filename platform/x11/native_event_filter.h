#pragma once
// Sees every X event Qt reads and hands the desktop its share: active-window changes, hot-key
// presses, changes of the keyboard mapping, client messages (pings among them) and the loss of
// the program's claim on the display. Events Qt needs as well are passed on.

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
