#pragma once
// The recorder's key capture as it reads the X events: each key press, wherever it is typed,
// reaches the capture once as a key event of the program's own numbering, and nothing else in the
// program sees it. Raw XInput 2 presses report every press, the program's own windows included;
// without them only the presses the program's windows and its hot-key grab receive are captured.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include <xcb/xcb.h>

#include "platform/keys.h"

namespace x11::ui {

// The press of the key at X key code `keycode` with the modifier state `state`; nothing for a
// modifier key alone (it is no key press the recorder takes) or for a key the key table lacks.
std::optional<platform::KeyEvent> keyEventFor(xcb_keycode_t keycode, uint16_t state);

class KeyCaptureFilter : public QAbstractNativeEventFilter {
 public:
  // What the server offers the capture, found when it starts.
  struct Server {
    uint8_t xiOpcode = 0;      // XInput's major opcode; 0 without it
    uint8_t xkbEventBase = 0;  // XKB's first event; 0 without it
    bool rawPresses = false;   // raw key presses are selected on the root window
    uint16_t modifiers = 0;    // the XKB modifier state at the start
  };

  // From now on every press reaches `pressed`, from the event loop, until end(). A press still
  // queued when the capture ends or starts anew is dropped.
  void begin(const Server& server, std::function<void(const platform::KeyEvent&)> pressed);
  void end();
  bool capturing() const { return capturing_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  // A press of the hot-key grab, which comes on a connection of its own: true when it is the
  // capture's, as a core press on Qt's connection would be.
  bool takesHotKeyPress(const xcb_key_press_event_t& event) { return onCorePress(event); }

 private:
  bool onRawPress(xcb_keycode_t keycode, xcb_timestamp_t time, uint32_t flags);
  bool onCorePress(const xcb_key_press_event_t& event);
  void onXkbEvent(const xcb_generic_event_t& event);
  void deliver(const platform::KeyEvent& event);

  Server server_;
  std::function<void(const platform::KeyEvent&)> pressed_;
  bool capturing_ = false;
  uint64_t generation_ = 0;
  // The last press taken from its raw event. Its core event follows, in one of the program's
  // windows or through the hot-key grab (from the hot keys' own connection, takesHotKeyPress),
  // possibly after the capture has ended on that very press:
  // it is swallowed, so that neither "Done" nor the hot key acts on the press the capture took.
  std::optional<std::pair<xcb_keycode_t, xcb_timestamp_t>> lastTaken_;
  // Deliveries queued on the event loop go with it.
  QObject context_;
};

}  // namespace x11::ui
