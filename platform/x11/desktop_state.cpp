#include "platform/x11/desktop_state.h"

#include <QCoreApplication>
#include <QObject>

#include "platform/x11/popup_grab.h"

namespace x11 {

DesktopState::DesktopState()
    : queue_(new QObject(QCoreApplication::instance())),
      connection(XConnection::ofApplication()),
      writes(connection),
      model(connection, writes, *queue_),
      activations(model),
      pressReader(connection, [this](const ReadPress& press) { hotKeys.pressRead(press); }),
      hotKeys(connection, pressReader, eventTime, *queue_),
      preparedSwitch(model, writes, pressReader, *queue_),
      pings(connection, writes, *queue_),
      claim(connection, writes, pings),
      clientMessages(connection, pings, *queue_),
      keyCapture(connection, writes),
      filter_(*this) {
  QCoreApplication::instance()->installNativeEventFilter(&filter_);
  // The thread stops with the application object, whose connection it shares the display of.
  QObject::connect(queue_.data(), &QObject::destroyed, [this] { pressReader.close(); });
  pressReader.whenOpened([this] { preparedSwitch.readerOpened(); });
  pressReader.whenLost([this] { hotKeys.readerLost(); });
  pressReader.whenReleased(grabForShownPopup);
  hotKeys.checkEachPress(
      {[this](const xcb_key_press_event_t& press) { return keyCapture.takesHotKeyPress(press); },
       [this] { model.catchUpWithActiveWindow(); }});
  model.onSettled([this] { preparedSwitch.modelSettled(); });
  // A ping's answer says the presses sent before it were handled too, which the hot keys' thread
  // reads apart.
  pings.beforeEachAnswer(
      [this](std::function<void()> answer) { pressReader.afterPressesSoFar(std::move(answer)); });
}

DesktopState::~DesktopState() {
  // The hot keys' thread stops first: it queues calls on the event loop. Then the queued calls
  // and timers go, while everything they reach is still here; the filters leave the
  // application's list as they are destroyed.
  pressReader.close();
  delete queue_.data();
}

}  // namespace x11
