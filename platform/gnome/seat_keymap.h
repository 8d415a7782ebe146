#pragma once
// The keymap GNOME Shell gives a Wayland client's keyboard, read on a connection of the
// program's own: what the keys show while the extension, which knows the layout in use, does
// not answer. The connection has no surface, so it never has the keyboard: the Shell tells it
// the keymap (every layout of the user's, the first one first) and not which layout is in use.
// Read on demand, with a bounded wait; no toolkit.

#include <chrono>
#include <string>

struct wl_display;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;

namespace gnome {

class SeatKeymap {
 public:
  // Connects at the first call of keymap() to the compositor at `display` (a WAYLAND_DISPLAY
  // value or a socket's absolute path; empty for the session's own).
  explicit SeatKeymap(std::string display = {});
  ~SeatKeymap();
  SeatKeymap(const SeatKeymap&) = delete;
  SeatKeymap& operator=(const SeatKeymap&) = delete;

  // The latest keymap the compositor has sent, in xkb's text format, waiting at most `timeout`
  // for what it has to say; empty when there is no compositor, its seat has no keyboard, or it
  // does not answer in time.
  const std::string& keymap(std::chrono::milliseconds timeout);

 private:
  bool connect();
  bool roundtrip(std::chrono::steady_clock::time_point deadline);
  void requestKeyboard();
  void disconnect();

  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);
  static void onCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
  static void onKeymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd,
                       uint32_t size);

  std::string displayName_;
  bool tried_ = false;  // once the connection is lost, the Shell is gone: no second try
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  uint32_t seatName_ = 0;
  bool capabilitiesKnown_ = false;
  bool seatHasKeyboard_ = false;
  wl_keyboard* keyboard_ = nullptr;
  std::string keymap_;
};

}  // namespace gnome
