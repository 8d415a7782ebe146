#include "platform/gnome/seat_keymap.h"

#include <wayland-client.h>

#include "platform/wayland/event_dispatch.h"

namespace gnome {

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
    const bool keyboardAsked = keyboard_.keyboardAsked();
    if (!roundtrip(deadline))
      break;
    // The keyboard asked for before has answered; a compositor without a seat, or a seat
    // without a keyboard, sends no keymap.
    if (keyboardAsked || !keyboard_.seat() ||
        (keyboard_.capabilitiesKnown() && !keyboard_.keyboardAsked()))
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
  keyboard_.read(
      {.keymap = [this](std::string_view text) { keymap_.assign(text); }, .layout = nullptr});
  return true;
}

// Lost, the connection is closed: the Shell has gone, and the program's windows with it.
bool SeatKeymap::roundtrip(std::chrono::steady_clock::time_point deadline) {
  const wayland::RoundTrip outcome = wayland::roundTrip(display_, deadline);
  if (outcome == wayland::RoundTrip::Lost)
    disconnect();
  return outcome == wayland::RoundTrip::Answered;
}

void SeatKeymap::disconnect() {
  if (!display_)
    return;
  keyboard_.release();
  if (registry_)
    wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
  registry_ = nullptr;
  display_ = nullptr;
}

void SeatKeymap::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t) {
  static_cast<SeatKeymap*>(data)->keyboard_.bindIfSeat(registry, name, interface);
}

void SeatKeymap::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
  static_cast<SeatKeymap*>(data)->keyboard_.forgetIfGone(name);
}

}  // namespace gnome
