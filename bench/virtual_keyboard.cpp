#include "bench/virtual_keyboard.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "virtual-keyboard-unstable-v1-client-protocol.h"

namespace bench {

struct VirtualKeyboardGlobals {
  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t) {
    auto* keyboard = static_cast<VirtualKeyboard*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !keyboard->seat_)
      keyboard->seat_ =
          static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
      keyboard->manager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
          wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
  static void globalRemove(void*, wl_registry*, uint32_t) {}
};

namespace {

const wl_registry_listener kRegistryListener = {VirtualKeyboardGlobals::global,
                                                VirtualKeyboardGlobals::globalRemove};

}  // namespace

VirtualKeyboard::VirtualKeyboard(const std::string& socketPath) {
  if (!connect(socketPath) || !sendKeymap())
    return;
  // Once the compositor has answered, the keyboard is in its seat with its keymap.
  if (wl_display_roundtrip(display_) < 0)
    error_ = "the compositor did not take the keyboard";
}

VirtualKeyboard::~VirtualKeyboard() {
  if (keyboard_)
    zwp_virtual_keyboard_v1_destroy(keyboard_);
  if (display_)
    wl_display_disconnect(display_);
}

bool VirtualKeyboard::connect(const std::string& socketPath) {
  display_ = wl_display_connect(socketPath.c_str());
  if (!display_) {
    error_ = "cannot connect to the compositor at " + socketPath;
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  if (wl_display_roundtrip(display_) < 0 || !seat_ || !manager_) {
    error_ = "the compositor offers no seat or no virtual keyboards";
    return false;
  }
  keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_, seat_);
  return true;
}

bool VirtualKeyboard::sendKeymap() {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, {}) : nullptr;
  char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  if (keymap)
    controlMask_ = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
  bool sent = false;
  if (text) {
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size)) {
      zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                     static_cast<uint32_t>(size));
      sent = true;
    }
    if (fd >= 0)
      close(fd);
  }
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  if (!sent)
    error_ = "no US keymap";
  return sent;
}

uint32_t VirtualKeyboard::now() const {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

void VirtualKeyboard::key(uint32_t evdev, bool down) {
  zwp_virtual_keyboard_v1_key(
      keyboard_, now(), evdev,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

bool VirtualKeyboard::flushed() {
  return wl_display_flush(display_) >= 0;
}

bool VirtualKeyboard::pressWithControl(uint32_t evdev) {
  key(KEY_LEFTCTRL, true);
  zwp_virtual_keyboard_v1_modifiers(keyboard_, controlMask_, 0, 0, 0);
  key(evdev, true);
  return flushed();
}

bool VirtualKeyboard::releaseWithControl(uint32_t evdev) {
  key(evdev, false);
  key(KEY_LEFTCTRL, false);
  zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
  // The round trip also reads (and drops) whatever the compositor sent meanwhile.
  return wl_display_roundtrip(display_) >= 0;
}

}  // namespace bench
