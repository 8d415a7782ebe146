// The hot key, which the compositor's configuration binds, and the keyboard.

#include "platform/qt/ui/interface_widgets.h"
#include "platform/wlroots/keyboard_map.h"
#include "platform/wlroots/shortcut_configuration.h"
#include "platform/wlroots/window_system.h"
#include "platform/wlroots/wlroots_desktop.h"

namespace wlroots {

Compositor WlrootsDesktop::compositor() {
  CompositorFacts facts = compositorFactsOfEnvironment();
  WindowSystem* system = windows();
  facts.phoshPrivate = system && system->offersPhoshPrivate();
  return compositorOf(facts);
}

platform::HotKeyBinding WlrootsDesktop::hotKeyBinding(platform::KeyCombination combination) {
  const Compositor here = compositor();
  if (std::string note = noBindingNote(here); !note.empty())
    return {true, "", std::move(note)};
  return {true, shortcutConfigurationLine(combination, here), ""};
}

platform::KeyCaptureScope WlrootsDesktop::startKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  return qtkit::ui::startWidgetKeyCapture(std::move(pressed));
}

void WlrootsDesktop::stopKeyCapture() {
  qtkit::ui::stopWidgetKeyCapture();
}

platform::HotKeyRegistration WlrootsDesktop::registerHotKey(platform::KeyCombination,
                                                            platform::HotKeyCallbacks) {
  return {0, false, platform::HotKeyProblem::Unavailable,
          "the compositor binds its shortcuts in its own configuration"};
}

void WlrootsDesktop::unregisterHotKey(uint64_t) {}

std::string WlrootsDesktop::keyCharacter(uint32_t keyCode) {
  if (WindowSystem* system = windows())
    return system->keyCharacter(keyCode);
  if (!defaultKeyboard_)
    defaultKeyboard_ = std::make_unique<KeyboardMap>();
  return defaultKeyboard_->keyText(keyCode);
}

}  // namespace wlroots
