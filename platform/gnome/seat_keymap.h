#pragma once
// The keymap GNOME Shell gives a Wayland client's keyboard, read on a connection of the
// program's own: what the keys show while the extension, which knows the layout in use, does
// not answer. The connection has no surface, so it never has the keyboard: the Shell tells it
// the keymap (every layout of the user's, the first one first) and not which layout is in use.
// Read on demand, with a bounded wait; no toolkit.

#include <chrono>
#include <string>

#include "platform/wayland/seat_keyboard.h"

struct wl_display;
struct wl_registry;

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
  void disconnect();

  static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

  std::string displayName_;
  bool tried_ = false;  // once the connection is lost, the Shell is gone: no second try
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wayland::SeatKeyboard keyboard_;
  std::string keymap_;
};

}  // namespace gnome
