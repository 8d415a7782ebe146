#include "platform/x11/native_event_filter.h"

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// The XKB protocol header names a structure field after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/atoms.h"
#include "platform/x11/client_messages.h"
#include "platform/x11/event_time.h"
#include "platform/x11/hot_key_registry.h"
#include "platform/x11/single_instance.h"
#include "platform/x11/window_model.h"
#include "platform/x11/x_connection.h"

namespace x11 {

namespace {

bool onPropertyChange(const xcb_property_notify_event_t& event) {
  noteEventTime(event.time);
  if (event.window == rootWindow())
    windowModel().rootPropertyChanged(event.atom);
  else
    windowModel().windowPropertyChanged(event.window, event.atom);
  return false;
}

bool onKey(const xcb_key_press_event_t& event, bool pressed) {
  noteEventTime(event.time);
  // The hot key's release ends its press wherever it is reported: a press that opened one of the
  // program's alerts has its release reported to the alert, which has the focus by then.
  if (pressed && event.event != rootWindow())
    return false;
  return handleHotKeyEvent(event, pressed);
}

void onMappingNotify(const xcb_mapping_notify_event_t& event) {
  if (event.request == XCB_MAPPING_MODIFIER || event.request == XCB_MAPPING_KEYBOARD)
    keyboardMappingChanged();
}

// The major opcode of XInput on this connection; 0 when the server lacks it.
uint8_t xinputOpcode() {
  static unsigned askedFor = 0;
  static uint8_t opcode = 0;
  xcb_connection_t* c = connection();
  if (c && connectionGeneration() != askedFor) {
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c, &xcb_input_id);
    opcode = xi && xi->present ? xi->major_opcode : 0;
    askedFor = connectionGeneration();
  }
  return opcode;
}

void onGenericEvent(const xcb_generic_event_t& event) {
  const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
  if (ge.extension == 0 || ge.extension != xinputOpcode() ||
      ge.event_type != XCB_INPUT_RAW_KEY_RELEASE)
    return;
  const auto& raw = reinterpret_cast<const xcb_input_raw_key_release_event_t&>(event);
  hotKeyReleased(static_cast<xcb_keycode_t>(raw.detail), raw.time);
}

// The first event code of XKB on this connection; 0 when the server lacks it.
uint8_t xkbEventBase() {
  static unsigned askedFor = 0;
  static uint8_t base = 0;
  xcb_connection_t* c = connection();
  if (c && connectionGeneration() != askedFor) {
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    base = xkb && xkb->present ? xkb->first_event : 0;
    askedFor = connectionGeneration();
  }
  return base;
}

// A client that speaks XKB, as Qt does, hears of a new keymap (setxkbmap) only through XKB.
void onXkbEvent(const xcb_generic_event_t& event) {
  const auto& any = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(event);
  if (any.xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || any.xkbType == XCB_XKB_MAP_NOTIFY)
    keyboardMappingChanged();
}

}  // namespace

bool NativeEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
    return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & ~0x80;
  if (type != 0 && type == xkbEventBase()) {
    onXkbEvent(*event);
    return false;
  }
  switch (type) {
    case XCB_PROPERTY_NOTIFY:
      return onPropertyChange(*reinterpret_cast<const xcb_property_notify_event_t*>(event));
    case XCB_KEY_PRESS:
      return onKey(*reinterpret_cast<const xcb_key_press_event_t*>(event), true);
    case XCB_KEY_RELEASE:
      return onKey(*reinterpret_cast<const xcb_key_press_event_t*>(event), false);
    case XCB_CLIENT_MESSAGE:
      return handleClientMessage(*reinterpret_cast<const xcb_client_message_event_t*>(event));
    case XCB_SELECTION_CLEAR:
      return handleSelectionClear(*reinterpret_cast<const xcb_selection_clear_event_t*>(event));
    case XCB_GE_GENERIC:
      onGenericEvent(*event);
      return false;
    case XCB_MAP_NOTIFY:
      windowModel().windowMapChanged(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window,
                                     true);
      return false;
    case XCB_UNMAP_NOTIFY:
      windowModel().windowMapChanged(
          reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window, false);
      return false;
    case XCB_DESTROY_NOTIFY:
      windowModel().windowDestroyed(
          reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
      return false;
    case XCB_MAPPING_NOTIFY:
      onMappingNotify(*reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
      return false;
    case XCB_BUTTON_PRESS:
      noteEventTime(reinterpret_cast<const xcb_button_press_event_t*>(event)->time);
      return false;
    default:
      return false;
  }
}

}  // namespace x11
