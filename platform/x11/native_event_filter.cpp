#include "platform/x11/native_event_filter.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include "platform/x11/activation_monitor.h"
#include "platform/x11/atoms.h"
#include "platform/x11/event_time.h"
#include "platform/x11/hot_key_registry.h"
#include "platform/x11/x_connection.h"

namespace x11 {

namespace {

bool onPropertyChange(const xcb_property_notify_event_t& event) {
  noteEventTime(event.time);
  if (event.window == rootWindow() && event.atom == atoms().netActiveWindow) {
    activationMonitor().activeWindowChanged();
  }
  return false;
}

bool onKey(const xcb_key_press_event_t& event, bool pressed) {
  noteEventTime(event.time);
  if (event.event != rootWindow())
    return false;
  return handleHotKeyEvent(event, pressed);
}

}  // namespace

bool NativeEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
    return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY:
      return onPropertyChange(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
    case XCB_KEY_PRESS:
      return onKey(*reinterpret_cast<const xcb_key_press_event_t*>(event), true);
    case XCB_KEY_RELEASE:
      return onKey(*reinterpret_cast<const xcb_key_press_event_t*>(event), false);
    case XCB_BUTTON_PRESS:
      noteEventTime(reinterpret_cast<const xcb_button_press_event_t*>(event)->time);
      return false;
    default:
      return false;
  }
}

}  // namespace x11
