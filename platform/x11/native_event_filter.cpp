#include "platform/x11/native_event_filter.h"

#include <QByteArray>

#include <xcb/xcb.h>
// The XKB protocol header names a structure field after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/desktop_state.h"

namespace x11 {

namespace {

bool onPropertyChange(DesktopState& state, const xcb_property_notify_event_t& event) {
  state.eventTime.note(event.time);
  if (state.preparedSwitch.handleMarker(event))
    return true;
  if (event.window == state.connection.root()) {
    state.model.rootPropertyChanged(event.atom);
    state.preparedSwitch.rootPropertyChanged(event.atom);
  } else {
    state.model.windowPropertyChanged(event.window, event.atom);
  }
  return false;
}

// The hot keys' presses are read on a connection of their own (platform/x11/press_reader.h);
// the keys that reach Qt's go to the program's windows.
bool onKey(DesktopState& state, const xcb_key_press_event_t& event) {
  state.eventTime.note(event.time);
  return false;
}

void onMappingNotify(DesktopState& state, const xcb_mapping_notify_event_t& event) {
  if (event.request == XCB_MAPPING_MODIFIER || event.request == XCB_MAPPING_KEYBOARD)
    state.hotKeys.keyboardMappingChanged();
}

// A client that speaks XKB, as Qt does, hears of a new keymap (setxkbmap) only through XKB.
void onXkbEvent(DesktopState& state, const xcb_generic_event_t& event) {
  const auto& any = reinterpret_cast<const xcb_xkb_map_notify_event_t&>(event);
  if (any.xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || any.xkbType == XCB_XKB_MAP_NOTIFY)
    state.hotKeys.keyboardMappingChanged();
}

}  // namespace

bool NativeEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
    return false;
  DesktopState& state = state_;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & ~0x80;
  if (type != 0 && type == state.connection.xkbEventBase()) {
    onXkbEvent(state, *event);
    return false;
  }
  switch (type) {
    case XCB_PROPERTY_NOTIFY:
      return onPropertyChange(state, *reinterpret_cast<const xcb_property_notify_event_t*>(event));
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      return onKey(state, *reinterpret_cast<const xcb_key_press_event_t*>(event));
    case XCB_CLIENT_MESSAGE:
      return state.clientMessages.handle(
          *reinterpret_cast<const xcb_client_message_event_t*>(event));
    case XCB_SELECTION_CLEAR:
      return state.claim.handleSelectionClear(
          *reinterpret_cast<const xcb_selection_clear_event_t*>(event));
    case XCB_MAP_NOTIFY:
      state.model.windowMapChanged(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window,
                                   true);
      return false;
    case XCB_UNMAP_NOTIFY:
      state.model.windowMapChanged(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window,
                                   false);
      return false;
    case XCB_DESTROY_NOTIFY: {
      const xcb_window_t window =
          reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
      state.model.windowDestroyed(window);
      state.preparedSwitch.windowDestroyed(window);
      return false;
    }
    case XCB_MAPPING_NOTIFY:
      onMappingNotify(state, *reinterpret_cast<const xcb_mapping_notify_event_t*>(event));
      return false;
    case XCB_BUTTON_PRESS:
      state.eventTime.note(reinterpret_cast<const xcb_button_press_event_t*>(event)->time);
      return false;
    default:
      return false;
  }
}

}  // namespace x11
