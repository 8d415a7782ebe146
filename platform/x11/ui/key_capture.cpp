// The recorder's key capture on the program's X connection.

#include <QCoreApplication>
#include <cstdlib>

#include <xcb/xinput.h>
// The XKB protocol header names a structure field after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/server_writes.h"
#include "platform/x11/ui/key_capture.h"
#include "platform/x11/ui/key_capture_filter.h"
#include "platform/x11/x_connection.h"

namespace x11::ui {

namespace {

// Lives as long as Qt's list of filters. Installed at the first capture, after the desktop's own
// filter, so it sees key presses first: a press of the hot key made while recording is the
// recording's.
KeyCaptureFilter* filter = nullptr;

KeyCaptureFilter& captureFilter() {
  if (!filter) {
    filter = new KeyCaptureFilter();
    QCoreApplication::instance()->installNativeEventFilter(filter);
  }
  return *filter;
}

bool rawPressesSelected = false;

uint8_t extensionOpcode(xcb_connection_t* c, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* reply = xcb_get_extension_data(c, extension);
  return reply && reply->present ? reply->major_opcode : 0;
}

uint8_t extensionFirstEvent(xcb_connection_t* c, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* reply = xcb_get_extension_data(c, extension);
  return reply && reply->present ? reply->first_event : 0;
}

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

platform::KeyCaptureScope startKeyCapture(std::function<void(const platform::KeyEvent&)> pressed) {
  xcb_connection_t* c = x11::connection();
  if (!c || xcb_connection_has_error(c) || !QCoreApplication::instance())
    return {};
  KeyCaptureFilter::Server server;
  server.xiOpcode = extensionOpcode(c, &xcb_input_id);
  server.xkbEventBase = extensionFirstEvent(c, &xcb_xkb_id);
  server.modifiers = server.xkbEventBase ? currentModifiers(c) : 0;
  if (server.xiOpcode && !rawPressesSelected)
    rawPressesSelected = x11::selectRawKeyPresses(true);
  server.rawPresses = rawPressesSelected;
  captureFilter().begin(server, std::move(pressed));
  return {true, rawPressesSelected};
}

void stopKeyCapture() {
  if (!filter)
    return;
  filter->end();
  if (rawPressesSelected) {
    x11::selectRawKeyPresses(false);
    rawPressesSelected = false;
  }
}

}  // namespace x11::ui
