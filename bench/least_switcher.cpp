// The least a switcher can do on an X desktop, as a yardstick for the program's own switch: one
// thread, a connection of its own, a passive grab of one bare key, and on its press one
// _NET_ACTIVE_WINDOW request for the window that was active before the current one, sent from the
// key event. No toolkit, no event loop but xcb's, nothing read on the way.
// Usage: least_switcher <keycode>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* p) {
  return {p, &std::free};
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  auto reply = owned(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t activeWindow(xcb_connection_t* c, xcb_window_t root, xcb_atom_t active) {
  auto reply = owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) < 4)
    return XCB_WINDOW_NONE;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <keycode>\n", argv[0]);
    return 2;
  }
  const auto key = static_cast<xcb_keycode_t>(std::atoi(argv[1]));
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c))
    return 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t active = intern(c, "_NET_ACTIVE_WINDOW");
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  // With Caps Lock and Num Lock on or off.
  constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                        XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
  for (uint16_t locks : kLockVariants)
    xcb_grab_key(c, 1, root, locks, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  xcb_window_t current = activeWindow(c, root, active), previous = XCB_WINDOW_NONE;
  while (auto event = owned(xcb_wait_for_event(c))) {
    const uint8_t type = event->response_type & 0x7F;
    if (type == XCB_KEY_PRESS && previous != XCB_WINDOW_NONE) {
      const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = previous;
      message.type = active;
      message.data.data32[0] = 2;
      message.data.data32[1] = press->time;
      message.data.data32[2] = current;
      xcb_send_event(c, 0, root,
                     XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&message));
      xcb_flush(c);
    } else if (type == XCB_PROPERTY_NOTIFY &&
               reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->atom == active) {
      const xcb_window_t now = activeWindow(c, root, active);
      if (now != XCB_WINDOW_NONE && now != current) {
        previous = current;
        current = now;
      }
    }
  }
  return 0;
}
