#pragma once
// The X11 desktop's key capture for the shortcut recorder: raw XInput 2 presses from any window,
// the program's own included; key codes in the stored numbering.

#include <functional>

#include "platform/keys.h"
#include "platform/x11/server_writes.h"
#include "platform/x11/ui/key_capture_filter.h"
#include "platform/x11/x_connection.h"

namespace x11::ui {

class KeyCapture {
 public:
  KeyCapture(const XConnection& connection, ServerWrites& writes)
      : x_(connection), writes_(writes) {}

  platform::KeyCaptureScope start(std::function<void(const platform::KeyEvent&)> pressed);
  void stop();
  // True when a press of a hot key, read on the hot keys' own connection, is the recording's:
  // made while it records, or the very press it took from its raw report. It then reaches the
  // capture alone.
  bool takesHotKeyPress(const xcb_key_press_event_t& event) {
    return filter_.takesHotKeyPress(event);
  }

 private:
  const XConnection& x_;
  ServerWrites& writes_;
  // Installed at the first capture, after the desktop's own filter, so it sees key presses
  // first: a press of the hot key made while recording is the recording's.
  KeyCaptureFilter filter_;
  bool installed_ = false;
  bool rawPressesSelected_ = false;
};

}  // namespace x11::ui
