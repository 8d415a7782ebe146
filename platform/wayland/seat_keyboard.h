#pragma once
// The keyboard of the compositor's seat as a client of the program's sees it: the keymap the
// compositor sends with it, and the layout in use while the client has the keyboard. The owner
// of the connection hands on its registry's globals (the first wl_seat is bound, at version 1,
// which every compositor has) and dispatches the connection's events; the keyboard is asked for
// once the owner wants it read and whenever the seat says it has one again. A seat that loses its
// keyboard keeps the keymap it sent: the keys it shows are still the user's.

#include <cstdint>
#include <functional>
#include <string_view>

struct wl_keyboard;
struct wl_registry;
struct wl_seat;

namespace wayland {

class SeatKeyboard {
 public:
  struct Handlers {
    // Each keymap the compositor sends in xkb's text format, without the NUL that ends it. One
    // in another format, of a size no keyboard has or beyond its file's end is not handed on.
    std::function<void(std::string_view text)> keymap;
    // The layout (xkb's group) in use, with each change of the modifiers; may be left empty.
    std::function<void(uint32_t layout)> layout;
  };

  SeatKeyboard() = default;
  SeatKeyboard(const SeatKeyboard&) = delete;
  SeatKeyboard& operator=(const SeatKeyboard&) = delete;
  ~SeatKeyboard() { release(); }

  // From the registry's `global` event: binds the seat when it is the first one. True when it is.
  bool bindIfSeat(wl_registry* registry, uint32_t name, const char* interface);
  // From the registry's `global_remove` event: a seat gone takes its keyboard with it.
  void forgetIfGone(uint32_t name);
  // Reads the keyboard from now on, telling `handlers`.
  void read(Handlers handlers);
  // Destroys the proxies; the owner calls it before it closes the connection.
  void release();

  // The bound seat (for requests that name it), or null.
  wl_seat* seat() const { return seat_; }
  // Whether the seat has said what it has since it was bound.
  bool capabilitiesKnown() const { return capabilitiesKnown_; }
  // Whether the keyboard is asked for: its keymap comes before the next round trip's answer.
  bool keyboardAsked() const { return keyboard_ != nullptr; }

 private:
  void requestKeyboard();
  void dropKeyboard();
  static void onCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
  static void onKeymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd,
                       uint32_t size);
  static void onModifiers(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed,
                          uint32_t latched, uint32_t locked, uint32_t group);

  Handlers handlers_;
  bool reading_ = false;
  wl_seat* seat_ = nullptr;
  uint32_t seatName_ = 0;
  bool capabilitiesKnown_ = false;
  bool seatHasKeyboard_ = false;
  wl_keyboard* keyboard_ = nullptr;
};

}  // namespace wayland
