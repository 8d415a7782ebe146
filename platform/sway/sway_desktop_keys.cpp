// The global hot key and the keyboard.

#include "platform/qt/ui/interface_widgets.h"
#include "platform/sway/key_cap_text.h"
#include "platform/sway/sway_desktop.h"
#include "platform/sway/window_system.h"
#include "platform/virtual_key_codes.h"

namespace sway {

namespace {

// The press of a combination, as a key event of the program's numbering.
platform::KeyEvent pressOf(platform::KeyCombination combination) {
  return {static_cast<uint16_t>(combination.keyCode), combination.modifiers};
}

}  // namespace

platform::HotKeyRegistration SwayDesktop::registerHotKey(platform::KeyCombination combination,
                                                         platform::HotKeyCallbacks callbacks) {
  // sway takes a bound combination before any window sees it: while the recorder records, a press
  // of the hot key is the recording's, as the same press of any other combination would be.
  platform::HotKeyCallbacks served;
  served.pressed = [this, combination, pressed = std::move(callbacks.pressed)] {
    if (capturing_) {
      // A copy: the recorder ends the capture on this very press.
      const auto capture = capturing_;
      capture(pressOf(combination));
    } else if (pressed) {
      pressed();
    }
  };
  served.changed = std::move(callbacks.changed);
  const platform::HotKeyRegistration registration =
      windows().registerHotKey(combination, std::move(served));
  // A waiting registration too: it is bound once sway's configuration lets the combination go.
  if (registration.id != 0)
    hotKeys_.push_back(registration.id);
  return registration;
}

void SwayDesktop::unregisterHotKey(uint64_t id) {
  std::erase(hotKeys_, id);
  windows().unregisterHotKey(id);
}

// sway's binding focuses the window itself: a press costs what a binding of sway's own costs.
void SwayDesktop::prepareNextSwitch(const std::optional<platform::SwitchTarget>& next) {
  windows().prepareNextSwitch(next);
}

std::string SwayDesktop::keyCharacter(uint32_t keyCode) {
  return keyCapText(keyCode);
}

platform::KeyCaptureScope SwayDesktop::startKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  // A press switches nothing while the recorder records: the bindings go through the program.
  windows().setServingPresses(false);
  capturing_ = pressed;
  // Wayland shows a client only the keys typed into its own windows.
  return qtkit::ui::startWidgetKeyCapture(std::move(pressed));
}

void SwayDesktop::stopKeyCapture() {
  capturing_ = nullptr;
  windows().setServingPresses(true);
  qtkit::ui::stopWidgetKeyCapture();
}

}  // namespace sway
