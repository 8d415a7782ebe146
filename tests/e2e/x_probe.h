#pragma once
// The tests' own connection to the private X server: what the window manager reports, and a few
// windows and grabs of its own to set up situations.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class XProbe {
 public:
  explicit XProbe(const std::string& display);
  ~XProbe();
  XProbe(const XProbe&) = delete;
  XProbe& operator=(const XProbe&) = delete;

  bool connected() const;
  xcb_connection_t* connection() const { return c_; }
  xcb_window_t root() const { return root_; }

  // A round trip: every request sent before it has been handled by the server.
  void sync();

  xcb_atom_t atom(const std::string& name);
  xcb_window_t activeWindow();
  std::vector<xcb_window_t> clientList();  // _NET_CLIENT_LIST, in mapping order
  std::vector<xcb_window_t> stackingBottomToTop();
  std::optional<pid_t> pidOf(xcb_window_t window);  // _NET_WM_PID, else the X-Resource answer
  bool supportingWmCheck();                         // a running window manager announces itself
  // The window that owns the selection `name`; XCB_WINDOW_NONE when no client owns it.
  xcb_window_t selectionOwner(const std::string& name);

  // Pings the program that holds _PENDULUMWARE_S0 with a fresh serial and waits, woken by the
  // server, until it answers: everything the program was told before the ping (activations, key
  // presses) has been handled then. False when no program holds the display or none answered
  // within `timeout`.
  bool waitUntilProgramCaughtUp(std::chrono::milliseconds timeout);
  // The ping itself, to `owner` with `serial`, and the wait for its answer.
  void sendProgramPing(xcb_window_t owner, uint32_t serial);
  bool waitForProgramPong(xcb_window_t owner, uint32_t serial, std::chrono::milliseconds timeout);
  // Waits until the window manager has handled every request it was sent before the call, and the
  // focus and other events its handling caused: only then do its properties (_NET_ACTIVE_WINDOW
  // above all) hold what those requests lead to. The program's ping says nothing about the window
  // manager. False when the window manager did not answer within `timeout`.
  bool waitUntilWindowManagerSettled(std::chrono::milliseconds timeout);
  // True when `window` is mapped and every window it is in is too: the window manager shows it.
  bool viewable(xcb_window_t window);
  // The CARDINAL `property` of `window`, when it holds exactly one.
  std::optional<uint32_t> cardinal(xcb_window_t window, const std::string& property);

  // A managed top-level window of this connection, mapped, with _NET_WM_PID set to `pid`.
  xcb_window_t createWindow(const std::string& title, pid_t pid);
  void destroyWindow(xcb_window_t window);
  void setRootWindowList(const std::string& property, const std::vector<xcb_window_t>& windows);

  // Presses the keys in order and releases them in reverse, as a user would, through XTest.
  void pressKeycodes(const std::vector<xcb_keycode_t>& keycodes);
  // Moves `keycode` in the server's modifier map onto modifier `index` (0 Shift ... 7 Mod5) and
  // off every other modifier, as xmodmap would. True when the server took the new map.
  bool moveKeyToModifier(xcb_keycode_t keycode, int index);
  // Makes `group` the locked keyboard layout group.
  bool lockKeyboardGroup(uint8_t group);

  // True when another client holds a grab of this combination. Asked with the server grabbed, so
  // the question never holds the combination while someone else tries to grab it.
  bool keyGrabbedElsewhere(xcb_keycode_t keycode, uint16_t modifiers);
  // True when another client holds the keyboard grabbed, as an open menu does. Asked with the
  // server grabbed, like keyGrabbedElsewhere().
  bool keyboardGrabbedElsewhere();
  // The pixels of a part of `window`, to tell when it was drawn anew; empty when it is not shown.
  std::string windowPixels(xcb_window_t window, int x, int y, int width, int height);
  // The managed windows whose title is `title`.
  std::vector<xcb_window_t> windowsTitled(const std::string& title);

  // A plain grab of the kind another program would hold.
  bool grabKey(xcb_keycode_t keycode, uint16_t modifiers);
  void ungrabKey(xcb_keycode_t keycode, uint16_t modifiers);

 private:
  std::vector<uint32_t> rootProperty32(const std::string& name, xcb_atom_t type);
  bool waitForEvent(std::chrono::steady_clock::time_point deadline);
  bool windowManagerRoundTrip(std::chrono::steady_clock::time_point deadline);
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  uint32_t pingSerial_ = 0;
  // Never mapped: the window manager answers for it without managing it.
  xcb_window_t unmappedWindow_ = XCB_WINDOW_NONE;
};

// Polls `condition` until it holds or the deadline passes; `between` runs before every try (to
// pump an event loop or sync with the server).
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               const std::function<void()>& between = {});

}  // namespace e2e
