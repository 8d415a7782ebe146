// Run by a compositor as its session program, for a compositor that makes its seat only for its
// first input device (phoc): makes a virtual pointer with no seat named, which the compositor
// gives a seat of its own, then writes the compositor's socket name to READY-FIFO once the seat
// is announced, and stays until the compositor goes (phoc ends with its session program).
// usage: wlroots_virtual_seat READY-FIFO

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
  bool seat = false;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 &&
      !globals->pointers) {
    globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    globals->seat = true;
  }
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

int fail(const char* why) {
  std::fprintf(stderr, "wlroots_virtual_seat: %s\n", why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    return fail("usage: wlroots_virtual_seat READY-FIFO");
  wl_display* display = wl_display_connect(nullptr);
  if (!display)
    return fail("no compositor");
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  if (wl_display_roundtrip(display) < 0)
    return fail("the compositor did not answer");
  if (!globals.seat) {
    if (!globals.pointers)
      return fail("no seat and no virtual-pointer manager");
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, nullptr);
    // The seat's global comes after the request is handled.
    for (int round = 0; round < 10 && !globals.seat; ++round) {
      if (wl_display_roundtrip(display) < 0)
        return fail("the compositor went while its seat was made");
    }
    if (!globals.seat)
      return fail("the compositor made no seat for the virtual pointer");
  }
  const char* socket = std::getenv("WAYLAND_DISPLAY");
  const std::string said = std::string(socket ? socket : "") + "\n";
  const int ready = open(argv[1], O_WRONLY | O_CLOEXEC);
  if (ready < 0 || write(ready, said.data(), said.size()) != static_cast<ssize_t>(said.size()))
    return fail("cannot tell the test");
  close(ready);
  // Holds the pointer (and with it the seat) until the connection ends.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
