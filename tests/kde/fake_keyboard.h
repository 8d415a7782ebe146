#pragma once
// Key presses through KWin's fake-input protocol, as a keyboard would make them. KWin offers the
// protocol only to a program whose installed desktop entry grants it, as the session does for
// the test programs.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace kde_test {

class FakeKeyboard {
 public:
  // Connects to the compositor the environment names. Empty on success, else what failed.
  std::string connect();
  FakeKeyboard() = default;
  FakeKeyboard(const FakeKeyboard&) = delete;
  FakeKeyboard& operator=(const FakeKeyboard&) = delete;
  ~FakeKeyboard();

  // Presses the keys in order and releases them in reverse order (kernel key codes,
  // linux/input-event-codes.h), and waits until the compositor has handled them. False when the
  // connection failed.
  bool press(std::initializer_list<uint32_t> keys);
  // Presses the keys in order and keeps them down; release() lets them go in reverse order.
  bool hold(std::initializer_list<uint32_t> keys);
  bool release(std::initializer_list<uint32_t> keys);
  // hold() that returns once the press has left, without waiting for the compositor: for timing
  // what the press sets off.
  bool holdWithoutWaiting(std::initializer_list<uint32_t> keys);

  // From the registry's listener.
  void globalAnnounced(uint32_t name, const char* interface, uint32_t version);

 private:
  void send(const std::vector<uint32_t>& keys, uint32_t state);
  bool handled();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  org_kde_kwin_fake_input* input_ = nullptr;
};

}  // namespace kde_test
