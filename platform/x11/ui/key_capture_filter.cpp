#include "platform/x11/ui/key_capture_filter.h"

#include <QMetaObject>

#include <xcb/xinput.h>
// The XKB protocol header names a structure field after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include "platform/keycodes/key_table.h"
#include "platform/x11/modifier_masks.h"

namespace x11::ui {

std::optional<platform::KeyEvent> keyEventFor(xcb_keycode_t keycode, uint16_t state) {
  // A modifier alone is no press the recorder takes.
  const keycodes::Key* key = keycodes::keyAtXkbKeycode(keycode);
  if (!key || key->modifier)
    return std::nullopt;
  return platform::KeyEvent{key->code, x11::modifiersOfXState(state)};
}

void KeyCaptureFilter::begin(const Server& server,
                             std::function<void(const platform::KeyEvent&)> pressed) {
  server_ = server;
  pressed_ = std::move(pressed);
  capturing_ = true;
  ++generation_;
}

void KeyCaptureFilter::end() {
  capturing_ = false;
  pressed_ = nullptr;
  ++generation_;
}

void KeyCaptureFilter::deliver(const platform::KeyEvent& event) {
  // From the event loop, not inside Qt's event reading: the recorder's owner stores settings,
  // changes the hot key and may end the capture.
  QMetaObject::invokeMethod(
      &context_,
      [this, event, generation = generation_] {
        if (capturing_ && generation == generation_ && pressed_)
          pressed_(event);
      },
      Qt::QueuedConnection);
}

bool KeyCaptureFilter::onRawPress(xcb_keycode_t keycode, xcb_timestamp_t time, uint32_t flags) {
  if (!capturing_ || (flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT))
    return false;
  lastTaken_ = std::make_pair(keycode, time);
  if (const std::optional<platform::KeyEvent> press = keyEventFor(keycode, server_.modifiers))
    deliver(*press);
  return false;
}

bool KeyCaptureFilter::onCorePress(const xcb_key_press_event_t& event) {
  if (lastTaken_ && lastTaken_->first == event.detail && lastTaken_->second == event.time)
    return true;
  if (!capturing_)
    return false;
  // Without raw presses the core press is the only report of it.
  if (!server_.rawPresses) {
    if (const std::optional<platform::KeyEvent> press = keyEventFor(event.detail, event.state))
      deliver(*press);
  }
  // Whether in one of the program's windows or through the hot-key grab on the root window, the
  // press is the recording's alone.
  return true;
}

void KeyCaptureFilter::onXkbEvent(const xcb_generic_event_t& event) {
  // Raw presses carry no modifier state; XKB reports each change of it.
  const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
  if (state.xkbType == XCB_XKB_STATE_NOTIFY)
    server_.modifiers = state.mods;
}

bool KeyCaptureFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != QByteArrayLiteral("xcb_generic_event_t") || !message)
    return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & 0x7f;
  if (type == XCB_GE_GENERIC) {
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
    if (!server_.xiOpcode || ge->extension != server_.xiOpcode ||
        ge->event_type != XCB_INPUT_RAW_KEY_PRESS)
      return false;
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
    return onRawPress(static_cast<xcb_keycode_t>(raw->detail), raw->time, raw->flags);
  }
  if (type == XCB_KEY_PRESS)
    return onCorePress(*reinterpret_cast<const xcb_key_press_event_t*>(event));
  if (server_.xkbEventBase && type == server_.xkbEventBase)
    onXkbEvent(*event);
  return false;
}

}  // namespace x11::ui
