#include "prefs/prefs_window_controller.h"

#include "platform/desktop.h"
#include "prefs/login_item_manager.h"
#include "shortcut/hotkey_manager.h"
#include "shortcut/shortcut_settings.h"

std::unique_ptr<PrefsWindowController>& PrefsWindowController::instance =
    *new std::unique_ptr<PrefsWindowController>();

namespace {
constexpr char kTitle[] = "Pendulumware Preferences";
constexpr char kCaption[] = "Toggle Shortcut:";
constexpr char kLoginTitle[] = "Start Pendulumware at login";
constexpr char kDone[] = "Done";

// The desktop names the modifiers of which a shortcut needs one.
std::string explanation() {
  return "Click the field and press your shortcut. Must include " +
         platform::desktop().modifierNames().required + ". Press Esc to cancel.";
}

// Stores the recorded shortcut and makes it the hot key at once.
void shortcutRecorded(uint32_t keyCode, uint32_t modifiers) {
  saveShortcut(keyCode, modifiers);
  HotkeyManager::shared().register_(keyCode, modifiers);
}
}  // namespace

PrefsWindowController::PrefsWindowController() {
  model.title = kTitle;
  model.contentWidth = 400;
  model.contentHeight = 180;
  buildUI();
  window = platform::desktop().openPrefsWindow(model, *this);
}

void PrefsWindowController::buildUI() {
  model.caption.text = kCaption;
  model.caption.frame = {24, 124, 130, 22};

  shortcutField = std::make_unique<ShortcutField>(platform::Frame{160, 120, 200, 30});
  shortcutField->shortcutChanged = shortcutRecorded;
  shortcutField->modelChanged = [this](const platform::RecorderModel& recorder) {
    model.recorder = recorder;
    if (window)
      window->showRecorder(recorder);
  };
  model.recorder = shortcutField->model();

  model.explanation = {explanation(), {24, 80, 360, 36}, 11.0, true, true, 2};
  // On exactly when the desktop says the program starts at login, as of the window's making.
  model.loginCheckbox = {kLoginTitle, {24, 48, 300, 22}, LoginItemManager::isEnabled()};
  model.done = {kDone, {300, 12, 80, 28}, true};
}

void PrefsWindowController::toggleLogin(bool checked) {
  model.loginCheckbox.checked = checked;
  if (LoginItemManager::apply(checked))
    return;
  // A refused change must not leave the box showing what the desktop does not have.
  model.loginCheckbox.checked = LoginItemManager::isEnabled();
  if (window)
    window->showLoginCheckbox(model.loginCheckbox.checked);
}

void PrefsWindowController::closeWindow() {
  // The close ends in windowWillClose(), which lets this controller go: nothing may follow.
  if (window)
    window->close();
}

void PrefsWindowController::windowWillClose() {
  if (shortcutField)
    shortcutField->stopRecording();
  // The view makes no call after this one, so it may go with the controller now.
  instance.reset();
}

void PrefsWindowController::recorderClicked() {
  if (shortcutField)
    shortcutField->mouseDown();
}

void PrefsWindowController::loginCheckboxClicked(bool checked) {
  toggleLogin(checked);
}

void PrefsWindowController::doneClicked() {
  closeWindow();
}

void PrefsWindowController::show() {
  if (!instance)
    instance.reset(new PrefsWindowController());
  if (instance->window)
    instance->window->bringToFront();
  platform::desktop().activateProgram();
}
