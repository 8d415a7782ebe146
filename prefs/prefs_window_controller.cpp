#include "prefs/prefs_window_controller.h"

#include "platform/desktop.h"
#include "prefs/login_item_manager.h"
#include "shortcut/hotkey_manager.h"
#include "shortcut/shortcut_settings.h"
#include "tracking/switch_mode_setting.h"
#include "tracking/window_tracker.h"

std::unique_ptr<PrefsWindowController>& PrefsWindowController::instance =
    *new std::unique_ptr<PrefsWindowController>();

namespace {
constexpr char kTitle[] = "Pendulumware Preferences";
constexpr char kCaption[] = "Toggle Shortcut:";
constexpr char kLoginTitle[] = "Start Pendulumware at login";
constexpr char kSwitchWindowsTitle[] = "Switch between windows, not only applications";
// The window's rows from the top, each this high; the switch row sits below the login row.
constexpr double kRowHeight = 30;
constexpr char kDone[] = "Done";

// The desktop names the modifiers of which a shortcut needs one. Where its configuration binds
// the hot key, the explanation is the line to put there instead, on a line of its own that is
// never broken, for the user to copy.
platform::LabelModel explanation() {
  platform::LabelModel label = {{}, {24, 80 + kRowHeight, 360, 36}, 11.0, true, true, 2};
  const Shortcut stored = loadShortcut();
  const platform::HotKeyBinding binding =
      platform::desktop().hotKeyBinding({stored.keyCode, stored.modifiers});
  if (!binding.nothingBindsKeys.empty()) {
    label.text = binding.nothingBindsKeys + ".";
  } else if (binding.byDesktopConfiguration && binding.configurationLine.empty()) {
    label.text = "Bind \"pendulumware --toggle\" to a shortcut in your compositor's configuration.";
  } else if (binding.byDesktopConfiguration) {
    label.text = "Put this line in your compositor's configuration:\n" + binding.configurationLine;
    label.wraps = false;
    label.selectable = true;
  } else {
    label.text = "Click the field and press your shortcut. Must include " +
                 platform::desktop().modifierNames().required + ". Press Esc to cancel.";
  }
  return label;
}

// Stores the recorded shortcut and makes it the hot key at once.
void shortcutRecorded(uint32_t keyCode, platform::Modifiers modifiers) {
  saveShortcut(keyCode, modifiers);
  HotkeyManager::shared().register_(keyCode, modifiers);
}
}  // namespace

PrefsWindowController::PrefsWindowController() {
  model.title = kTitle;
  model.contentWidth = 400;
  model.contentHeight = 180 + kRowHeight;
  buildUI();
  window = platform::desktop().openPrefsWindow(model, *this);
  // The desktop may take the shortcut, or lose it, while the window is open.
  HotkeyManager::shared().onRegistrationChanged([this] {
    if (shortcutField)
      shortcutField->refresh();
  });
}

PrefsWindowController::~PrefsWindowController() {
  HotkeyManager::shared().onRegistrationChanged(nullptr);
}

void PrefsWindowController::buildUI() {
  model.caption.text = kCaption;
  model.caption.frame = {24, 124 + kRowHeight, 130, 22};

  shortcutField = std::make_unique<ShortcutField>(platform::Frame{160, 120 + kRowHeight, 200, 30});
  shortcutField->shortcutChanged = shortcutRecorded;
  shortcutField->modelChanged = [this](const platform::RecorderModel& recorder) {
    model.recorder = recorder;
    if (window)
      window->showRecorder(recorder);
  };
  model.recorder = shortcutField->model();

  model.explanation = explanation();
  // On exactly when the desktop says the program starts at login, as of the window's making.
  model.loginCheckbox = {
      kLoginTitle, {24, 48 + kRowHeight, 300, 22}, LoginItemManager::isEnabled()};
  model.switchWindowsCheckbox = {
      kSwitchWindowsTitle, {24, 48, 360, 22}, WindowTracker::shared().switchesBetweenWindows()};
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

void PrefsWindowController::toggleSwitchWindows(bool checked) {
  // The tracker follows the box at once; the stored value is for the next start.
  WindowTracker::shared().setSwitchesWindows(checked);
  model.switchWindowsCheckbox.checked = checked;
  saveSwitchWindows(checked);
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

void PrefsWindowController::switchWindowsCheckboxClicked(bool checked) {
  toggleSwitchWindows(checked);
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
