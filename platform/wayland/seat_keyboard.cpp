#include "platform/wayland/seat_keyboard.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <utility>

namespace wayland {

namespace {

// A keymap is some tens of kilobytes; a compositor that claims more is not believed.
constexpr uint32_t kLargestKeymap = 4 << 20;

void onSeatName(void*, wl_seat*, const char*) {}
void onKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}

// Hands the keymap in `fd` to `use`, and closes `fd`. The text ends with a NUL, which is not
// handed on. A size beyond the file's end would fault when read: it is not mapped.
void readKeymap(uint32_t format, int32_t fd, uint32_t size,
                const std::function<void(std::string_view)>& use) {
  struct stat file {};
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 1 && size <= kLargestKeymap && use &&
      fstat(fd, &file) == 0 && static_cast<off_t>(size) <= file.st_size) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      const char* text = static_cast<const char*>(mapped);
      use(std::string_view(text, strnlen(text, size)));
      munmap(mapped, size);
    }
  }
  close(fd);
}

}  // namespace

bool SeatKeyboard::bindIfSeat(wl_registry* registry, uint32_t name, const char* interface) {
  if (seat_ || std::strcmp(interface, wl_seat_interface.name) != 0)
    return false;
  static const wl_seat_listener listener = {.capabilities = onCapabilities, .name = onSeatName};
  seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  seatName_ = name;
  wl_seat_add_listener(seat_, &listener, this);
  return true;
}

void SeatKeyboard::forgetIfGone(uint32_t name) {
  if (!seat_ || name != seatName_)
    return;
  release();
}

void SeatKeyboard::read(Handlers handlers) {
  handlers_ = std::move(handlers);
  reading_ = true;
  requestKeyboard();
}

void SeatKeyboard::release() {
  dropKeyboard();
  if (seat_)
    wl_seat_destroy(seat_);
  seat_ = nullptr;
  capabilitiesKnown_ = false;
  seatHasKeyboard_ = false;
}

void SeatKeyboard::requestKeyboard() {
  if (keyboard_ || !reading_ || !seat_ || !seatHasKeyboard_)
    return;
  static const wl_keyboard_listener listener = {
      .keymap = onKeymap,
      .enter = onKeyboardEnter,
      .leave = onKeyboardLeave,
      .key = onKey,
      .modifiers = onModifiers,
      .repeat_info = nullptr,  // version 4; the seat is bound at 1
  };
  keyboard_ = wl_seat_get_keyboard(seat_);
  wl_keyboard_add_listener(keyboard_, &listener, this);
}

void SeatKeyboard::dropKeyboard() {
  // Version 1 has no release request: the proxy goes, the compositor keeps its end until the
  // connection closes.
  if (keyboard_)
    wl_keyboard_destroy(keyboard_);
  keyboard_ = nullptr;
}

void SeatKeyboard::onCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  auto& self = *static_cast<SeatKeyboard*>(data);
  self.capabilitiesKnown_ = true;
  self.seatHasKeyboard_ = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (self.seatHasKeyboard_)
    self.requestKeyboard();
  else
    self.dropKeyboard();
}

void SeatKeyboard::onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  readKeymap(format, fd, size, static_cast<SeatKeyboard*>(data)->handlers_.keymap);
}

void SeatKeyboard::onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t group) {
  auto& self = *static_cast<SeatKeyboard*>(data);
  if (self.handlers_.layout)
    self.handlers_.layout(group);
}

}  // namespace wayland
