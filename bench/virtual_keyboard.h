#pragma once
// A keyboard of the benchmark's own in a Wayland compositor's seat (the virtual-keyboard
// protocol), kept for as long as the object lives: each key goes out the moment it is asked
// for, with no process started per press and no keyboard added to the seat for it.

#include <cstdint>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace bench {

class VirtualKeyboard {
 public:
  // Connects to the compositor at the socket `socketPath` and adds the keyboard, with a US
  // keymap; error() says what failed.
  explicit VirtualKeyboard(const std::string& socketPath);
  ~VirtualKeyboard();
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  const std::string& error() const { return error_; }

  // Presses Control and the key at the kernel's code `evdev`, and sends both at once.
  bool pressWithControl(uint32_t evdev);
  // Lets go of that key and Control.
  bool releaseWithControl(uint32_t evdev);

 private:
  bool connect(const std::string& socketPath);
  bool sendKeymap();
  void key(uint32_t evdev, bool down);
  bool flushed();
  uint32_t now() const;

  std::string error_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  uint32_t controlMask_ = 0;

  friend struct VirtualKeyboardGlobals;
};

}  // namespace bench
