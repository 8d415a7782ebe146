// The global hot key and the keyboard.

#include "platform/virtual_key_codes.h"
#include "platform/x11/backend.h"
#include "platform/x11/hot_key_registry.h"
#include "platform/x11/keyboard_layout.h"
#include "platform/x11/ui/key_capture.h"
#include "platform/x11/x11_desktop.h"

namespace x11 {

platform::HotKeyRegistration X11Desktop::registerHotKey(platform::KeyCombination combination,
                                                        platform::HotKeyCallbacks callbacks) {
  ensureDesktopBackend();
  return x11::registerHotKey(combination, std::move(callbacks));
}

void X11Desktop::unregisterHotKey(uint64_t id) {
  x11::unregisterHotKey(id);
}

std::string X11Desktop::keyCharacter(uint32_t keyCode) {
  if (!ensureDesktopBackend())
    return {};
  return keyCapTextOnServerLayout(keyCode);
}

platform::ModifierNames X11Desktop::modifierNames() {
  // A PC keyboard's names; Super is the key with the Windows logo.
  return {"Ctrl", "Alt", "Super", "Shift", "Ctrl, Alt, or Super"};
}

platform::KeyCaptureScope X11Desktop::startKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  if (!ensureDesktopBackend())
    return {};
  return ui::startKeyCapture(std::move(pressed));
}

void X11Desktop::stopKeyCapture() {
  ui::stopKeyCapture();
}

}  // namespace x11
