// The recorder's key capture on the program's X connection.

#include "platform/x11/ui/key_capture.h"

#include <QCoreApplication>
#include <cstdlib>

// The XKB protocol header names a structure field after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace x11::ui {

namespace {

// The modifiers held now; later changes arrive as XKB state events.
uint16_t currentModifiers(xcb_connection_t* c) {
  xcb_xkb_get_state_reply_t* state =
      xcb_xkb_get_state_reply(c, xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD), nullptr);
  if (!state)
    return 0;
  const uint16_t mods = state->mods;
  std::free(state);
  return mods;
}

}  // namespace

platform::KeyCaptureScope KeyCapture::start(
    std::function<void(const platform::KeyEvent&)> pressed) {
  if (!x_.usable() || !QCoreApplication::instance())
    return {};
  KeyCaptureFilter::Server server;
  server.xiOpcode = x_.xinputOpcode();
  server.xkbEventBase = x_.xkbEventBase();
  server.modifiers = server.xkbEventBase ? currentModifiers(x_.get()) : 0;
  if (server.xiOpcode && !rawPressesSelected_)
    rawPressesSelected_ = writes_.selectRawKeyPresses(true);
  server.rawPresses = rawPressesSelected_;
  if (!installed_) {
    QCoreApplication::instance()->installNativeEventFilter(&filter_);
    installed_ = true;
  }
  filter_.begin(server, std::move(pressed));
  return {true, rawPressesSelected_};
}

void KeyCapture::stop() {
  filter_.end();
  if (rawPressesSelected_) {
    writes_.selectRawKeyPresses(false);
    rawPressesSelected_ = false;
  }
}

}  // namespace x11::ui
