#pragma once
// Keeps the program's own alerts from counting as activations until KWin's reports of them are
// read. KWin reports an alert's focus on the program's own connection, which the program may read
// only after the user has answered the alert (a quick Return): when an alert goes, everything KWin
// sent before is read while it still counts as shown.

#include <QObject>

class QEvent;

namespace kde {

class WindowSystem;

class AlertCloseWatch : public QObject {
 public:
  // Watches every object of the application for an alert hiding.
  explicit AlertCloseWatch(WindowSystem& windows);
  // Whether one of the program's alerts is on screen, or is going and its reports are being read.
  bool alertShownOrClosing() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WindowSystem& windows_;
  bool closing_ = false;
};

}  // namespace kde
