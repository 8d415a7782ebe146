#include "platform/x11/native_event_filter.h"

#include <QByteArray>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// The XKB protocol header names a structure field after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/desktop_state.h"

namespace x11 {

namespace {

bool onPropertyChange(DesktopState& state, const xcb_property_notify_event_t& event) {
  state.eventTime.note(event.time);
  if (event.window == state.connection.root())
    state.model.rootPropertyChanged(event.atom);
  else
    state.model.windowPropertyChanged(event.window, event.atom);
  return false;
}

bool onKey(DesktopState& state, const xcb_key_press_event_t& event, bool pressed) {
  state.eventTime.note(event.time);
  // The hot key's release ends its press wherever it is reported: a press that opened one of the
  // program's alerts has its release reported to the alert, which has the focus by then.
  if (pressed && event.event != state.connection.root())
    return false;
  return state.hotKeys.handleKeyEvent(event, pressed);
}

void onMappingNotify(DesktopState& state, const xcb_mapping_notify_event_t& event) {
  if (event.request == XCB_MAPPING_MODIFIER || event.request == XCB_MAPPING_KEYBOARD)
    state.hotKeys.keyboardMappingChanged();
}

void onGenericEvent(DesktopState& state, const xcb_generic_event_t& event) {
  const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
  if (ge.extension == 0 || ge.extension != state.connection.xinputOpcode() ||
      ge.event_type != XCB_INPUT_RAW_KEY_RELEASE)
    return;
  const auto& raw = reinterpret_cast<const xcb_input_raw_key_release_event_t&>(event);
  state.hotKeys.rawKeyReleased(static_cast<xcb_keycode_t>(raw.detail), raw.time);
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
      return onKey(state, *reinterpret_cast<const xcb_key_press_event_t*>(event), true);
    case XCB_KEY_RELEASE:
      return onKey(state, *reinterpret_cast<const xcb_key_press_event_t*>(event), false);
    case XCB_CLIENT_MESSAGE:
      return state.clientMessages.handle(
          *reinterpret_cast<const xcb_client_message_event_t*>(event));
    case XCB_SELECTION_CLEAR:
      return state.claim.handleSelectionClear(
          *reinterpret_cast<const xcb_selection_clear_event_t*>(event));
    case XCB_GE_GENERIC:
      onGenericEvent(state, *event);
      return false;
    case XCB_MAP_NOTIFY:
      state.model.windowMapChanged(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window,
                                   true);
      return false;
    case XCB_UNMAP_NOTIFY:
      state.model.windowMapChanged(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window,
                                   false);
      return false;
    case XCB_DESTROY_NOTIFY:
      state.model.windowDestroyed(
          reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
      return false;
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
