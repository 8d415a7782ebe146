/*
 * Builds a fixed preferences model for widget tests and drains Qt's event queue between their
 * steps; the two helpers share no state.
 */
#include "tests/ui/ui_test_support.h"

#include <QCoreApplication>

namespace ui_test {

// Frames count upwards from the bottom edge: the recorder at y 120, 30 high, starts 180 - 120 - 30
// = 30 below the top.
platform::PrefsWindowModel preferencesModel() {
  platform::PrefsWindowModel model;
  model.title = "Pendulumware Preferences";
  model.contentWidth = 400;
  model.contentHeight = 180;
  model.caption = {"Toggle Shortcut:", {24, 124, 130, 22}, std::nullopt, false, false, 1};
  model.recorder = {{160, 120, 200, 30}, "Ctrl+W", false};
  model.explanation = {
      "Click the field and press your shortcut. Must include Ctrl, Alt, or Super. Press Esc to "
      "cancel.",
      {24, 80, 360, 36},
      11.0,
      true,
      true,
      2};
  model.loginCheckbox = {"Start Pendulumware at login", {24, 48, 300, 22}, false};
  model.done = {"Done", {300, 12, 80, 28}, true};
  return model;
}

void settle() {
  // Handling one event can post another, so a single round may not be enough; three cover short
  // chains.
  for (int round = 0; round < 3; ++round) {
    // processEvents() alone can leave deferred deletions pending, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

}  // namespace ui_test
