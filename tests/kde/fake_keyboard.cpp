#include "tests/kde/fake_keyboard.h"

#include <wayland-client.h>

#include <cstring>
#include <iterator>

#include "fake-input-client-protocol.h"

namespace kde_test {

namespace {

constexpr uint32_t kKeyboardVersion = 4;  // keyboard_key came with version 4
constexpr uint32_t kReleased = 0;
constexpr uint32_t kPressed = 1;

void registryGlobal(void* data, wl_registry* /*registry*/, uint32_t name, const char* interface,
                    uint32_t version) {
  static_cast<FakeKeyboard*>(data)->globalAnnounced(name, interface, version);
}
void registryGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}
const wl_registry_listener kRegistryListener = {registryGlobal, registryGlobalRemove};

}  // namespace

std::string FakeKeyboard::connect() {
  display_ = wl_display_connect(nullptr);
  if (!display_)
    return "no compositor to connect to";
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  if (wl_display_roundtrip(display_) < 0)
    return "the compositor closed the connection";
  if (!input_)
    return "the compositor offers no fake input (is the test program granted it?)";
  org_kde_kwin_fake_input_authenticate(input_, "Pendulumware tests", "key presses for the tests");
  return wl_display_roundtrip(display_) < 0 ? "fake input refused" : "";
}

// Also runs after a connect() that stopped halfway, hence the checks. The proxies go before the
// display they belong to.
FakeKeyboard::~FakeKeyboard() {
  if (input_)
    org_kde_kwin_fake_input_destroy(input_);
  if (registry_)
    wl_registry_destroy(registry_);
  if (display_)
    wl_display_disconnect(display_);
}

void FakeKeyboard::globalAnnounced(uint32_t name, const char* interface, uint32_t version) {
  // Keeps the first suitable global. One announced below version 4 is passed over, so connect()
  // then reports that no fake input is offered.
  if (input_ || std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 ||
      version < kKeyboardVersion) {
    return;
  }
  input_ = static_cast<org_kde_kwin_fake_input*>(
      wl_registry_bind(registry_, name, &org_kde_kwin_fake_input_interface, kKeyboardVersion));
}

void FakeKeyboard::send(const std::vector<uint32_t>& keys, uint32_t state) {
  for (uint32_t key : keys)
    org_kde_kwin_fake_input_keyboard_key(input_, key, state);
}

bool FakeKeyboard::handled() {
  // The compositor takes requests in order, so its answer to the roundtrip comes after the queued
  // keys.
  return wl_display_roundtrip(display_) >= 0;
}

bool FakeKeyboard::press(std::initializer_list<uint32_t> keys) {
  if (!input_)
    return false;
  send(keys, kPressed);
  // For {Ctrl, W} the events are Ctrl down, W down, W up, Ctrl up.
  send({std::rbegin(keys), std::rend(keys)}, kReleased);
  return handled();
}

bool FakeKeyboard::hold(std::initializer_list<uint32_t> keys) {
  if (!input_)
    return false;
  send(keys, kPressed);
  return handled();
}

bool FakeKeyboard::holdWithoutWaiting(std::initializer_list<uint32_t> keys) {
  if (!input_)
    return false;
  send(keys, kPressed);
  return wl_display_flush(display_) >= 0;
}

bool FakeKeyboard::release(std::initializer_list<uint32_t> keys) {
  if (!input_)
    return false;
  send({std::rbegin(keys), std::rend(keys)}, kReleased);
  return handled();
}

}  // namespace kde_test
