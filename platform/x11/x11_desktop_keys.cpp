// The global hot key and the keyboard.

#include "platform/virtual_key_codes.h"
#include "platform/x11/desktop_state.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/x11_desktop.h"

namespace x11 {

platform::HotKeyRegistration X11Desktop::registerHotKey(platform::KeyCombination combination,
                                                        platform::HotKeyCallbacks callbacks) {
  return state().hotKeys.add(combination, std::move(callbacks));
}

void X11Desktop::unregisterHotKey(uint64_t id) {
  if (DesktopState* s = currentState())
    s->hotKeys.remove(id);
}

void X11Desktop::prepareNextSwitch(const std::optional<platform::SwitchTarget>& next) {
  std::optional<NextSwitch> aim;
  if (next)
    aim = NextSwitch{static_cast<pid_t>(next->pid), static_cast<xcb_window_t>(next->window)};
  state().preparedSwitch.aim(aim);
}

std::string X11Desktop::keyCharacter(uint32_t keyCode) {
  DesktopState& s = state();
  if (!s.connection.usable())
    return {};
  return keyCapTextOnServerLayout(s.connection.get(), keyCode);
}

platform::KeyCaptureScope X11Desktop::startKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  DesktopState& s = state();
  // The recording takes every press: none switches meanwhile.
  s.preparedSwitch.suspend(true);
  return s.keyCapture.start(std::move(pressed));
}

void X11Desktop::stopKeyCapture() {
  if (DesktopState* s = currentState()) {
    s->keyCapture.stop();
    s->preparedSwitch.suspend(false);
  }
}

}  // namespace x11
