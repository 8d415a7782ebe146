#pragma once
// Everything the X11 desktop keeps on one application object: Qt's connection and the facts of
// it, the window manager's view of the desktop, the activation reports, the hot keys with the
// connection and thread that read their presses and the switch prepared for them, the claim on
// the display and its pings, the client messages, the key capture and the event filter that
// feeds them. X11Desktop owns one at a time, made with the application object and made anew with
// a new one.

#include <QPointer>
#include <optional>

#include <xcb/xcb.h>

#include "platform/x11/activation_monitor.h"
#include "platform/x11/client_messages.h"
#include "platform/x11/event_time.h"
#include "platform/x11/hot_keys.h"
#include "platform/x11/native_event_filter.h"
#include "platform/x11/prepared_switch.h"
#include "platform/x11/press_reader.h"
#include "platform/x11/program_ping.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/single_instance.h"
#include "platform/x11/ui/key_capture.h"
#include "platform/x11/window_model.h"
#include "platform/x11/x_connection.h"

class QObject;

namespace x11 {

class DesktopState {
 public:
  // On the application object that exists now, whose events the state's filter hears from now
  // on.
  DesktopState();
  ~DesktopState();
  DesktopState(const DesktopState&) = delete;
  DesktopState& operator=(const DesktopState&) = delete;

  // False once the application object it was made on is gone.
  bool current() const { return !queue_.isNull(); }

 private:
  // A child of the application object: every call the state queues on the event loop, and every
  // timer it runs, goes with it, so that none outlives the state or its application object.
  QPointer<QObject> queue_;

 public:
  const XConnection connection;
  ServerWrites writes;
  EventTime eventTime;
  WindowModel model;
  ActivationMonitor activations;
  PressReader pressReader;
  HotKeys hotKeys;
  PreparedSwitch preparedSwitch;
  Pings pings;
  DisplayClaim claim;
  ClientMessages clientMessages;
  ui::KeyCapture keyCapture;
  // A raise waiting for the activation that usually follows it (x11_desktop_windows.cpp).
  std::optional<xcb_window_t> pendingRaise;

  QObject& queue() { return *queue_; }

 private:
  NativeEventFilter filter_;
};

}  // namespace x11
