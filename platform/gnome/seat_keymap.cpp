#include "platform/gnome/seat_keymap.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gnome {

namespace {

// A keymap is some tens of kilobytes; a compositor that claims more is not believed.
constexpr uint32_t kLargestKeymap = 4 << 20;

void onSeatName(void*, wl_seat*, const char*) {}
void onKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}

void onSyncDone(void* data, wl_callback*, uint32_t) {
  *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSyncListener = {.done = onSyncDone};

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, 60'000));
}

}  // namespace

SeatKeymap::SeatKeymap(std::string display) : displayName_(std::move(display)) {}

SeatKeymap::~SeatKeymap() {
  disconnect();
}

// The registry brings the seat, the seat its capabilities, the keyboard its keymap: up to three
// answers on the first call, one on each later call to take in a keymap sent meanwhile.
const std::string& SeatKeymap::keymap(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (!display_ && !connect())
    return keymap_;
  for (int answers = 0; answers < 3 && display_; ++answers) {
    const bool keyboardAsked = keyboard_ != nullptr;
    if (!roundtrip(deadline))
      break;
    // The keyboard asked for before has answered; a compositor without a seat, or a seat
    // without a keyboard, sends no keymap.
    if (keyboardAsked || !seat_ || (capabilitiesKnown_ && !keyboard_))
      break;
  }
  return keymap_;
}

bool SeatKeymap::connect() {
  if (tried_)
    return false;
  tried_ = true;
  display_ = wl_display_connect(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!display_)
    return false;
  static const wl_registry_listener listener = {.global = onGlobal,
                                                .global_remove = onGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  return true;
}

// Lost, the connection is closed: the Shell has gone, and the program's windows with it.
bool SeatKeymap::roundtrip(std::chrono::steady_clock::time_point deadline) {
  bool answered = false;
  wl_callback* sync = wl_display_sync(display_);
  wl_callback_add_listener(sync, &kSyncListener, &answered);
  bool lost = false;
  while (!answered && !lost) {
    if (wl_display_prepare_read(display_) != 0) {
      lost = wl_display_dispatch_pending(display_) < 0;
      continue;
    }
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display_);
      lost = true;
      break;
    }
    pollfd ready{.fd = wl_display_get_fd(display_), .events = POLLIN, .revents = 0};
    const int polled = poll(&ready, 1, millisecondsUntil(deadline));
    if (polled <= 0) {
      wl_display_cancel_read(display_);
      if ((polled < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
        break;
      continue;
    }
    lost = wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0;
  }
  // Unanswered, the answer that may still come finds no listener.
  wl_callback_destroy(sync);
  if (lost)
    disconnect();
  return answered;
}

void SeatKeymap::disconnect() {
  if (!display_)
    return;
  // Version 1 has no release request: the proxy goes, the compositor's end with the connection.
  if (keyboard_)
    wl_keyboard_destroy(keyboard_);
  if (seat_)
    wl_seat_destroy(seat_);
  if (registry_)
    wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
  keyboard_ = nullptr;
  seat_ = nullptr;
  registry_ = nullptr;
  display_ = nullptr;
}

void SeatKeymap::requestKeyboard() {
  if (keyboard_ || !seat_ || !seatHasKeyboard_)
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

void SeatKeymap::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t) {
  auto& self = *static_cast<SeatKeymap*>(data);
  if (self.seat_ || std::strcmp(interface, wl_seat_interface.name) != 0)
    return;
  static const wl_seat_listener listener = {.capabilities = onCapabilities, .name = onSeatName};
  self.seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  self.seatName_ = name;
  wl_seat_add_listener(self.seat_, &listener, &self);
}

void SeatKeymap::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto& self = *static_cast<SeatKeymap*>(data);
  if (!self.seat_ || name != self.seatName_)
    return;
  if (self.keyboard_)
    wl_keyboard_destroy(self.keyboard_);
  wl_seat_destroy(self.seat_);
  self.keyboard_ = nullptr;
  self.seat_ = nullptr;
  self.capabilitiesKnown_ = false;
  self.seatHasKeyboard_ = false;
}

// A seat that loses its keyboard keeps the keymap it had: the keys it shows are still the user's.
void SeatKeymap::onCapabilities(void* data, wl_seat*, uint32_t capabilities) {
  auto& self = *static_cast<SeatKeymap*>(data);
  self.capabilitiesKnown_ = true;
  self.seatHasKeyboard_ = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (self.seatHasKeyboard_) {
    self.requestKeyboard();
  } else if (self.keyboard_) {
    wl_keyboard_destroy(self.keyboard_);
    self.keyboard_ = nullptr;
  }
}

void SeatKeymap::onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto& self = *static_cast<SeatKeymap*>(data);
  // The text ends with a NUL, which xkbcommon is not given. A size beyond the file's end would
  // fault when read: it is not mapped.
  struct stat file {};
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 1 && size <= kLargestKeymap &&
      fstat(fd, &file) == 0 && static_cast<off_t>(size) <= file.st_size) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
      const char* text = static_cast<const char*>(mapped);
      self.keymap_.assign(text, strnlen(text, size));
      munmap(mapped, size);
    }
  }
  close(fd);
}

}  // namespace gnome
