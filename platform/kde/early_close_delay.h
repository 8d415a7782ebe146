#pragma once
// Holds back the compositor's request to close one of the program's windows (KWin's close button,
// a script, a window rule) until the window has been up for a moment. Qt 6.4's Wayland platform
// aborts now and then (`wl_proxy_unref: Assertion 'proxy->refcount > 0'`, on its frame-callback
// thread) when a window it has just shown is hidden while the compositor's answer to the window's
// first frame is on its way; closed a few tens of milliseconds later, it never did. The request is
// carried out once the window has been shown kSettleTime.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>

class QEvent;
class QWindow;

namespace kde {

class EarlyCloseDelay : public QObject {
 public:
  // Watches every window of the application from now on.
  EarlyCloseDelay();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QHash<QWindow*, QElapsedTimer> shownAt_;
};

}  // namespace kde
