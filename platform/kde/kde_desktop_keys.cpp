// The hot key, the keys' texts and the recorder's key capture.

#include <cstdio>

#include "platform/kde/kde_desktop.h"
#include "platform/kde/qt_key_codes.h"
#include "platform/kde/shortcuts_inhibitor.h"
#include "platform/kde/window_system.h"
#include "platform/qt/program_identity.h"
#include "platform/qt/ui/interface_widgets.h"

namespace kde {

platform::HotKeyRegistration KdeDesktop::registerHotKey(platform::KeyCombination combination,
                                                        platform::HotKeyCallbacks callbacks) {
  // Without KWin's grant no window can be seen or switched to: a press says what is missing.
  callbacks.pressed = [this, pressed = std::move(callbacks.pressed)] {
    if (!whenWindowsAreControlled())
      return;
    if (pressed)
      pressed();
  };
  return windows().registerHotKey(combination, std::move(callbacks));
}

void KdeDesktop::unregisterHotKey(uint64_t id) {
  windows().unregisterHotKey(id);
}

std::string KdeDesktop::keyCharacter(uint32_t keyCode) {
  // The recorder names a key by the symbol it typed, as a US keyboard places it, and KGlobalAccel
  // matches that symbol whatever the layout: the key shows the same character the combination
  // fires on.
  return usKeyCharacter(keyCode);
}

platform::KeyCaptureScope KdeDesktop::startKeyCapture(
    std::function<void(const platform::KeyEvent&)> pressed) {
  // KWin shows no client the keys sent to other applications: the program's own windows only.
  // A combination KGlobalAccel holds (the program's own shortcut among them) would never reach
  // them, so the session's shortcuts rest in the program's focused window while it records.
  windows();
  if (!shortcutsInhibitor_)
    shortcutsInhibitor_ = std::make_unique<ShortcutsInhibitor>();
  if (!shortcutsInhibitor_->start())
    std::fprintf(stderr,
                 "%s: KWin offers no keyboard-shortcuts inhibitor: the recorder cannot take a "
                 "combination another shortcut of the session holds\n",
                 qtkit::kProgramFileName);
  return qtkit::ui::startWidgetKeyCapture(std::move(pressed));
}

void KdeDesktop::stopKeyCapture() {
  qtkit::ui::stopWidgetKeyCapture();
  if (shortcutsInhibitor_)
    shortcutsInhibitor_->stop();
}

}  // namespace kde
