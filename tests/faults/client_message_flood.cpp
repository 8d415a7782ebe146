// A hostile client: sends the given windows a flood of client messages, as fast as the server
// takes them, and halfway through presses Control+W through XTest, so the press reaches the
// program in the middle of the flood. Ends with status 0 once the server has handled it all.
// Usage: client_message_flood <kind> <messages> <window>...
//   ping       _PENDULUMWARE_PING messages, serials of their own (from 0x80000000 up)
//   unknown    messages of types nobody uses, of no type, of types no atom names, and pings sent
//              elsewhere than to the claim's window, in every format
//   protocols  WM_PROTOCOLS messages naming protocols nobody speaks

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr xcb_keycode_t kCtrl = 37;
constexpr xcb_keycode_t kWKey = 25;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return a;
}

struct Kinds {
  explicit Kinds(xcb_connection_t* c)
      : ping(atom(c, "_PENDULUMWARE_PING")),
        protocols(atom(c, "WM_PROTOCOLS")),
        nonsense(atom(c, "_HOSTILE_NONSENSE")) {}
  xcb_atom_t ping, protocols, nonsense;
};

// The i-th message of the flood of `kind`.
xcb_client_message_event_t message(const std::string& kind, const Kinds& k, uint32_t i,
                                   xcb_window_t window) {
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = window;
  if (kind == "ping") {
    m.type = k.ping;
    m.data.data32[0] = 0x80000000u | i;
  } else if (kind == "protocols") {
    m.type = k.protocols;
    m.data.data32[0] = k.nonsense;
  } else {
    const xcb_atom_t types[] = {k.nonsense, XCB_ATOM_NONE, 0x7fff0000u + i % 64, k.ping};
    const uint8_t formats[] = {32, 8, 16, 32, 0, 7};
    m.type = types[i % 4];
    m.format = formats[i % 6];
    m.data.data32[0] = i;
  }
  return m;
}

void pressShortcut(xcb_connection_t* c, xcb_window_t root) {
  xcb_test_fake_input(c, XCB_KEY_PRESS, kCtrl, XCB_CURRENT_TIME, root, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_PRESS, kWKey, XCB_CURRENT_TIME, root, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_RELEASE, kWKey, XCB_CURRENT_TIME, root, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_RELEASE, kCtrl, XCB_CURRENT_TIME, root, 0, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4)
    return 2;
  const std::string kind = argv[1];
  const uint32_t count = uint32_t(std::strtoul(argv[2], nullptr, 10));
  std::vector<xcb_window_t> windows;
  for (int i = 3; i < argc; ++i)
    windows.push_back(xcb_window_t(std::strtoul(argv[i], nullptr, 0)));
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c))
    return 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const Kinds kinds(c);
  for (uint32_t i = 0; i < count; ++i) {
    if (i == count / 2)
      pressShortcut(c, root);
    const xcb_window_t to = windows[i % windows.size()];
    const xcb_client_message_event_t m = message(kind, kinds, i, to);
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
  }
  // A round trip: the server has handled every message when its answer comes.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  const bool fine = !xcb_connection_has_error(c);
  xcb_disconnect(c);
  return fine ? 0 : 1;
}
