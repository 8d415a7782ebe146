#pragma once
// The object the control service puts at kObjectPath: it answers each call and runs the
// program's callback for it afterwards, from the event loop.

#include <QDBusVirtualObject>
#include <QTimer>

#include <vector>

#include "platform/control/control_names.h"
#include "platform/services.h"

namespace control {

// It reads each call itself rather than exporting slots, so that a call with arguments is
// refused as such (InvalidArgs) and reaches no callback. Qt's D-Bus thread posts each call to the
// object's thread, so handleMessage runs from the event loop.
//
// A flood of calls queues nothing but the calls themselves. A ShowPreferences, CheckForUpdates or
// Quit that comes while an earlier one of its kind waits for its callback joins it. A Toggle's
// switch is under way from its call until kToggleSettleMs after its callback has returned (the
// window manager acts on it meanwhile); the Toggle calls that come in that time make one more
// switch, once it is over. Two calls in quick succession still switch there and back, and a flood
// makes at most one switch each kToggleSettleMs. Once kFloodCalls or more have come and then none
// for kQuietAfterFloodMs, the memory they passed through goes back to the system.
inline constexpr int kFloodCalls = 1000;
inline constexpr int kQuietAfterFloodMs = 200;

class ControlObject final : public QDBusVirtualObject {
 public:
  ControlObject(platform::ControlRequests requests, QObject* parent);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  const std::function<void()>* callbackFor(const QString& member) const;
  void runSoon(const std::function<void()>* callback);
  void toggle();
  void startToggle();
  void toggleSettled();
  void noteCall();
  void giveBackMemory();
  void runOnceTheBusHasTheAnswer(const QDBusConnection& connection,
                                 const std::function<void()>* callback);

  const platform::ControlRequests requests_;
  // The callbacks waiting to run, ShowPreferences' and CheckForUpdates'.
  std::vector<const std::function<void()>*> waiting_;
  enum class Toggle { Idle, Waiting, Settling } toggle_ = Toggle::Idle;
  bool toggleAgain_ = false;  // a Toggle came while one was under way
  bool quitWaiting_ = false;
  QTimer toggleSettles_;
  int callsSinceTrim_ = 0;
  QTimer quietAfterFlood_;
};

}  // namespace control
