#include "prefs/shortcut_field.h"

#include "platform/desktop.h"
#include "platform/virtual_key_codes.h"
#include "shortcut/hotkey_manager.h"
#include "shortcut/prefs_display_text.h"
#include "shortcut/shortcut_settings.h"

namespace {
constexpr char kPrompt[] = "Press shortcut...";
// Shown after a shortcut the desktop refused to register, so the user knows the key is dead.
constexpr char kUnavailable[] = " (unavailable)";
// Shown where nothing on the desktop binds a key to a command.
constexpr char kNoShortcut[] = "None";

// Where the desktop's configuration binds the hot key, the field only shows the shortcut that
// configuration line binds: the program registers nothing, so there is nothing to record into.
bool boundByDesktopConfiguration() {
  return platform::desktop().hotKeyBinding({}).byDesktopConfiguration;
}
}  // namespace

ShortcutField::ShortcutField(platform::Frame frame) {
  model_.frame = frame;
  updateLabel();
}

ShortcutField::~ShortcutField() {
  // Only the capture ends here: whoever drew the field may be gone already.
  if (isRecording)
    platform::desktop().stopKeyCapture();
}

void ShortcutField::show(std::string text, bool recording) {
  model_.text = std::move(text);
  model_.recording = recording;
  if (modelChanged)
    modelChanged(model_);
}

void ShortcutField::showShortcut(uint32_t keyCode, platform::Modifiers modifiers) {
  // Where nothing binds a key, no shortcut is there to show.
  if (!platform::desktop().hotKeyBinding({keyCode, modifiers}).nothingBindsKeys.empty()) {
    show(kNoShortcut, false);
    return;
  }
  std::string text = Prefs::humanReadable(keyCode, modifiers);
  if (!HotkeyManager::shared().lastRegistrationAccepted() && !boundByDesktopConfiguration())
    text += kUnavailable;
  show(std::move(text), false);
}

void ShortcutField::updateLabel() {
  const Shortcut stored = loadShortcut();
  showShortcut(stored.keyCode, stored.modifiers);
}

void ShortcutField::refresh() {
  if (!isRecording)
    updateLabel();
}

void ShortcutField::setRecordingState() {
  show(kPrompt, true);
}

void ShortcutField::mouseDown() {
  if (boundByDesktopConfiguration())
    return;
  if (isRecording) {
    stopRecording();
  } else {
    startRecording();
  }
}

void ShortcutField::startRecording() {
  isRecording = true;
  setRecordingState();
  // Presses come from the program's own windows and from other applications, as far as the
  // desktop can give them; with neither, a second click still ends the recording.
  platform::desktop().startKeyCapture(
      [this](const platform::KeyEvent& event) { handleKey(event); });
}

void ShortcutField::stopRecording() {
  if (isRecording)
    platform::desktop().stopKeyCapture();
  isRecording = false;
  updateLabel();
}

void ShortcutField::handleKey(const platform::KeyEvent& event) {
  if (!isRecording)
    return;
  if (event.keyCode == vk::Escape) {
    stopRecording();
    return;
  }
  const platform::Modifiers mask = event.modifiers;
  if (!mask.any(platform::kShortcutModifiers)) {
    show("Need " + platform::desktop().modifierNames().required, true);
    return;
  }
  const uint32_t keyCode = event.keyCode;
  stopRecording();
  if (shortcutChanged)
    shortcutChanged(keyCode, mask);
  showShortcut(keyCode, mask);
}
