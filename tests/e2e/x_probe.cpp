#include "tests/e2e/x_probe.h"

#include <xcb/res.h>
#include <xcb/xtest.h>
// The XKB header names a member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace e2e {

namespace {
// Owns a reply that xcb allocated with malloc, hence std::free(). It holds null when the request
// failed or the connection broke, so callers test it before they use `->`.
template <class T>
struct Reply {
  T* p;
  explicit Reply(T* r) : p(r) {}
  ~Reply() { std::free(p); }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};
}  // namespace

// On failure root_ stays XCB_WINDOW_NONE and c_ still points to a connection object in an error
// state, which connected() reports and the destructor releases.
XProbe::XProbe(const std::string& display) {
  int screen = 0;
  c_ = xcb_connect(display.c_str(), &screen);
  if (xcb_connection_has_error(c_))
    return;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  // xcb_connect() gives the screen number from the display name, and the roots come as a list: for
  // ":5.1" this steps once, to the second screen.
  for (int i = 0; i < screen && it.rem; ++i)
    xcb_screen_next(&it);
  root_ = it.data->root;
}

XProbe::~XProbe() {
  if (c_)
    xcb_disconnect(c_);
}

bool XProbe::connected() const {
  return c_ && !xcb_connection_has_error(c_);
}

void XProbe::sync() {
  // The focus itself is of no interest. The server handles one client's requests in order, so any
  // request with a reply and no side effect serves.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

xcb_atom_t XProbe::atom(const std::string& name) {
  // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE means the request
  // failed, not that the name is new.
  Reply r(xcb_intern_atom_reply(
      c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<uint32_t> XProbe::rootProperty32(const std::string& name, xcb_atom_t type) {
  // The length is counted in 32-bit units, so this reads up to 65536 values. A property that is
  // not set comes back with format 0 and gives an empty list.
  Reply r(xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, atom(name), type, 0, 1 << 16),
                                 nullptr));
  if (!r || r->format != 32)
    return {};
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.p));
  // The value length is in bytes: 12 bytes are three values.
  return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.p) / 4);
}

xcb_window_t XProbe::activeWindow() {
  std::vector<uint32_t> v = rootProperty32("_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
  return v.empty() ? xcb_window_t{XCB_WINDOW_NONE} : v.front();
}

std::vector<xcb_window_t> XProbe::clientList() {
  return rootProperty32("_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
}

std::vector<xcb_window_t> XProbe::stackingBottomToTop() {
  return rootProperty32("_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

// The root names a check window, which names itself: the property alone outlives a window manager
// that was killed.
bool XProbe::supportingWmCheck() {
  const std::vector<uint32_t> check = rootProperty32("_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
  if (check.empty())
    return false;
  Reply r(xcb_get_property_reply(
      c_,
      xcb_get_property(c_, 0, check.front(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0,
                       1),
      nullptr));
  // A check window that is gone makes the request fail and leaves `r` null. A number since reused
  // by another window fails the comparison, unless that window names itself too.
  return r && r->format == 32 && xcb_get_property_value_length(r.p) == 4 &&
         *static_cast<const uint32_t*>(xcb_get_property_value(r.p)) == check.front();
}

xcb_window_t XProbe::selectionOwner(const std::string& name) {
  Reply r(xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom(name)), nullptr));
  return r ? r->owner : xcb_window_t{XCB_WINDOW_NONE};
}

std::optional<uint32_t> XProbe::cardinal(xcb_window_t window, const std::string& property) {
  // Asks for a single 32-bit unit, so of a longer property the first value is returned. A missing
  // property or one of another type gives no value.
  Reply r(xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, window, atom(property), XCB_ATOM_CARDINAL, 0, 1), nullptr));
  if (!r || r->format != 32 || xcb_get_property_value_length(r.p) != 4)
    return std::nullopt;
  return *static_cast<const uint32_t*>(xcb_get_property_value(r.p));
}

bool XProbe::viewable(xcb_window_t window) {
  Reply r(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
  return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Waits until an event arrives or the deadline passes, and drops what arrived: the caller asks
// the server again for what it waits on.
bool XProbe::waitForEvent(std::chrono::steady_clock::time_point deadline) {
  bool arrived = false;
  while (!arrived && connected()) {
    // The queue is emptied before poll(): reading a reply can also take events off the socket into
    // xcb's queue, and poll() would then sleep although an event is already here.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
      std::free(event);
      arrived = true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (arrived || left.count() <= 0)
      break;
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
  return arrived;
}

void XProbe::sendProgramPing(xcb_window_t owner, uint32_t serial) {
  // Selected before the ping goes out, so the answer cannot slip past unseen.
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c_, owner, XCB_CW_EVENT_MASK, &mask);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = owner;
  message.type = atom("_PENDULUMWARE_PING");
  message.data.data32[0] = serial;
  // With an empty event mask the server delivers the message to the client that created `owner`,
  // whatever events that client selected.
  xcb_send_event(c_, 0, owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(c_);
}

bool XProbe::waitForProgramPong(xcb_window_t owner, uint32_t serial,
                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A missing property compares unequal to any serial, and so does the answer to an earlier ping:
  // while waiting for 3, a leftover 2 does not count.
  while (cardinal(owner, "_PENDULUMWARE_PONG") != serial) {
    // A program that went away will not answer.
    if (selectionOwner("_PENDULUMWARE_S0") != owner)
      return false;
    // waitForEvent() counts whole milliseconds, so with 0.4 ms left it can return false early. The
    // clock decides whether the time is really up.
    if (!waitForEvent(deadline) && std::chrono::steady_clock::now() >= deadline)
      return false;
  }
  return true;
}

bool XProbe::waitUntilProgramCaughtUp(std::chrono::milliseconds timeout) {
  const xcb_window_t owner = selectionOwner("_PENDULUMWARE_S0");
  if (owner == XCB_WINDOW_NONE)
    return false;
  const uint32_t serial = ++pingSerial_;
  sendProgramPing(owner, serial);
  return waitForProgramPong(owner, serial, timeout);
}

// One request the window manager answers, and the wait for its answer: _NET_REQUEST_FRAME_EXTENTS
// for a window it does not manage, which it answers by setting _NET_FRAME_EXTENTS on that window.
// The property is deleted first, so only the answer to this request brings it back.
bool XProbe::windowManagerRoundTrip(std::chrono::steady_clock::time_point deadline) {
  // Created on the first call and kept for later ones. Property changes are selected at creation,
  // so the window manager's answer wakes waitForEvent().
  if (unmappedWindow_ == XCB_WINDOW_NONE) {
    unmappedWindow_ = xcb_generate_id(c_);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, unmappedWindow_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  }
  const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
  xcb_delete_property(c_, unmappedWindow_, extents);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = unmappedWindow_;
  message.type = atom("_NET_REQUEST_FRAME_EXTENTS");
  // Sent to the root with these two masks, the message reaches the window manager, which selects
  // substructure redirection there.
  xcb_send_event(c_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c_);
  const auto answered = [&] {
    Reply r(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, unmappedWindow_, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    // Only the type is checked, since a deleted property reports none. The deletion itself also
    // raises an event, which merely makes the loop ask once more.
    return r && r->type == XCB_ATOM_CARDINAL;
  };
  while (!answered()) {
    if (!waitForEvent(deadline) && std::chrono::steady_clock::now() >= deadline)
      return false;
  }
  return true;
}

// The first answer comes once the window manager has handled every request queued before ours.
// Handling them (focusing a window above all) makes the server send it events of its own, and it
// acts on those (publishing the active window) only as it reads them, behind our first request.
// A second request, sent after the first answer, queues behind those events: its answer means
// they are handled too.
bool XProbe::waitUntilWindowManagerSettled(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Both trips share one deadline: if the first takes 3 of 5 seconds, 2 are left for the second.
  return windowManagerRoundTrip(deadline) && windowManagerRoundTrip(deadline);
}

std::optional<pid_t> XProbe::pidOf(xcb_window_t window) {
  Reply r(xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
  if (r && r->format == 32 && xcb_get_property_value_length(r.p) == 4) {
    return static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(r.p)));
  }
  // Without a usable _NET_WM_PID, the X-Resource extension is asked for the process behind the
  // client that owns the window. Entries without a value are passed over.
  const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  Reply ids(xcb_res_query_client_ids_reply(c_, xcb_res_query_client_ids(c_, 1, &spec), nullptr));
  if (!ids)
    return std::nullopt;
  for (auto it = xcb_res_query_client_ids_ids_iterator(ids.p); it.rem;
       xcb_res_client_id_value_next(&it)) {
    if (xcb_res_client_id_value_value_length(it.data) > 0) {
      return static_cast<pid_t>(*xcb_res_client_id_value_value(it.data));
    }
  }
  return std::nullopt;
}

xcb_window_t XProbe::createWindow(const std::string& title, pid_t pid) {
  const xcb_window_t w = xcb_generate_id(c_);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  const uint32_t values[] = {screen->white_pixel};
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 10, 10, 200, 100, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(title.size()), title.c_str());
  const char wmClass[] = "probe\0Probe";
  // sizeof counts the closing null as well, giving 12 bytes: WM_CLASS is two strings, instance and
  // class, each ended by its own null.
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      sizeof wmClass, wmClass);
  const uint32_t pidValue = static_cast<uint32_t>(pid);
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                      &pidValue);
  // Mapped last, so that the title, class and process number are already there when the window
  // manager takes the window on.
  xcb_map_window(c_, w);
  sync();
  return w;
}

void XProbe::destroyWindow(xcb_window_t window) {
  xcb_destroy_window(c_, window);
  sync();
}

void XProbe::setRootWindowList(const std::string& property,
                               const std::vector<xcb_window_t>& windows) {
  // An empty list leaves the property set with no values; it does not delete it.
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom(property), XCB_ATOM_WINDOW, 32,
                      static_cast<uint32_t>(windows.size()), windows.data());
  sync();
}

void XProbe::pressKeycodes(const std::vector<xcb_keycode_t>& keycodes) {
  for (xcb_keycode_t k : keycodes) {
    // A modifier has to come before the key it modifies in `keycodes`, so that it is down first
    // and released last. XTest takes the time as a delay, and XCB_CURRENT_TIME, being zero, means
    // none.
    xcb_test_fake_input(c_, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  }
  for (auto it = keycodes.rbegin(); it != keycodes.rend(); ++it) {
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
  }
  sync();
}

bool XProbe::moveKeyToModifier(xcb_keycode_t keycode, int index) {
  Reply map(xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr));
  if (!map)
    return false;
  // One more slot per modifier, so the key always finds room on its new one.
  const int perModifier = map->keycodes_per_modifier + 1;
  const xcb_keycode_t* old = xcb_get_modifier_mapping_keycodes(map.p);
  std::vector<xcb_keycode_t> codes(static_cast<size_t>(8 * perModifier), 0);
  // The map is eight rows of equal length, with 0 for an empty slot. Each row is copied without
  // gaps and without `keycode`. Moving 62 to index 2 with four slots per row, a row of 50, 0, 62,
  // 0 keeps 50 in codes[10], and 62 goes to codes[11]. An `index` outside 0 to 7 would take the
  // key off every modifier and put it on none.
  for (int modifier = 0; modifier < 8; ++modifier) {
    int filled = 0;
    for (int i = 0; i < map->keycodes_per_modifier; ++i) {
      const xcb_keycode_t code = old[modifier * map->keycodes_per_modifier + i];
      if (code != 0 && code != keycode)
        codes[static_cast<size_t>(modifier * perModifier + filled++)] = code;
    }
    if (modifier == index)
      codes[static_cast<size_t>(modifier * perModifier + filled)] = keycode;
  }
  Reply set(xcb_set_modifier_mapping_reply(
      c_, xcb_set_modifier_mapping(c_, static_cast<uint8_t>(perModifier), codes.data()), nullptr));
  // A reply alone is not success: the server can refuse the map in its status, for instance while
  // an affected key is held down.
  return set && set->status == XCB_MAPPING_STATUS_SUCCESS;
}

bool XProbe::lockKeyboardGroup(uint8_t group) {
  // The server expects a client to announce the XKB version it uses before its other XKB requests.
  Reply use(xcb_xkb_use_extension_reply(c_, xcb_xkb_use_extension(c_, 1, 0), nullptr));
  if (!use || !use->supported)
    return false;
  // The zero masks leave modifier locks and latches alone; only the group lock is set. Groups
  // count from 0.
  xcb_generic_error_t* error = xcb_request_check(
      c_, xcb_xkb_latch_lock_state_checked(c_, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0));
  std::free(error);
  return error == nullptr;
}

bool XProbe::keyGrabbedElsewhere(xcb_keycode_t keycode, uint16_t modifiers) {
  // Tries the grab and undoes it at once. A combination this probe already holds through grabKey()
  // would be reported as free and lose its grab, since the server lets a client repeat its own
  // grab.
  xcb_grab_server(c_);
  const bool free = grabKey(keycode, modifiers);
  if (free)
    xcb_ungrab_key(c_, keycode, root_, modifiers);
  xcb_ungrab_server(c_);
  // Sends the buffered release of the server and waits for it; until then the server handles no
  // other client's requests.
  sync();
  return !free;
}

bool XProbe::keyboardGrabbedElsewhere() {
  xcb_grab_server(c_);
  Reply r(xcb_grab_keyboard_reply(
      c_,
      xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr));
  const bool free = r && r->status == XCB_GRAB_STATUS_SUCCESS;
  if (free)
    xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
  xcb_ungrab_server(c_);
  sync();
  // Not simply the opposite of `free`: the grab can also fail for other reasons, or bring no
  // reply, and neither shows that another client holds the keyboard.
  return r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

std::string XProbe::windowPixels(xcb_window_t window, int x, int y, int width, int height) {
  Reply r(xcb_get_image_reply(
      c_,
      xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                    static_cast<int16_t>(y), static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), ~0u),
      nullptr));
  if (!r)
    return {};
  const auto* data = reinterpret_cast<const char*>(xcb_get_image_data(r.p));
  return std::string(data, data + xcb_get_image_data_length(r.p));
}

std::vector<xcb_window_t> XProbe::windowsTitled(const std::string& title) {
  std::vector<xcb_window_t> found;
  const xcb_atom_t netWmName = atom("_NET_WM_NAME");
  for (xcb_window_t w : clientList()) {
    // WM_NAME is looked at only when _NET_WM_NAME is missing or empty, and the break keeps a
    // window from being added twice. With _NET_WM_NAME "A" and WM_NAME "B", a window is found as
    // "A" but not as "B". Titles are read up to 1024 bytes.
    for (xcb_atom_t name : {netWmName, xcb_atom_t{XCB_ATOM_WM_NAME}}) {
      Reply r(xcb_get_property_reply(
          c_, xcb_get_property(c_, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
      if (!r || xcb_get_property_value_length(r.p) == 0)
        continue;
      const char* v = static_cast<const char*>(xcb_get_property_value(r.p));
      if (std::string(v, v + xcb_get_property_value_length(r.p)) == title)
        found.push_back(w);
      break;
    }
  }
  return found;
}

bool XProbe::grabKey(xcb_keycode_t keycode, uint16_t modifiers) {
  // The checked request makes xcb wait for the server's verdict. Any error counts as a refusal,
  // and keyGrabbedElsewhere() takes a refusal to mean another client's grab.
  xcb_generic_error_t* error =
      xcb_request_check(c_, xcb_grab_key_checked(c_, 1, root_, modifiers, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  const bool ok = error == nullptr;
  std::free(error);
  return ok;
}

void XProbe::ungrabKey(xcb_keycode_t keycode, uint16_t modifiers) {
  xcb_ungrab_key(c_, keycode, root_, modifiers);
  sync();
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               const std::function<void()>& between) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (between)
      between();
    if (condition())
      return true;
    // Checked after the condition, so even a zero timeout gets one try, and each sleep is followed
    // by another. A condition that itself blocks can overrun the timeout.
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace e2e
