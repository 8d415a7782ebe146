#pragma once
// The recorder for the global shortcut: shows the stored shortcut, and after a click records the
// next key press that comes with Ctrl, Alt or Super. It owns the recorder's state and
// text; the desktop draws them (RecorderModel) and supplies the clicks and key presses.

#include <cstdint>
#include <functional>

#include "platform/interface.h"
#include "platform/keys.h"

class ShortcutField {
 public:
  // Idle, showing the stored shortcut, with no callbacks.
  explicit ShortcutField(platform::Frame frame);
  // A recording still running ends with the field.
  ~ShortcutField();
  ShortcutField(const ShortcutField&) = delete;
  ShortcutField& operator=(const ShortcutField&) = delete;

  // Called once for each accepted recording, with the key code and modifier mask.
  std::function<void(uint32_t keyCode, platform::Modifiers modifiers)> shortcutChanged;
  // Called each time the text or the look changes, with what is to be drawn now.
  std::function<void(const platform::RecorderModel&)> modelChanged;
  // True while the field waits for a shortcut.
  bool isRecording = false;

  // What is drawn now.
  const platform::RecorderModel& model() const { return model_; }

  // A click: starts a recording, or cancels the one running.
  void mouseDown();
  // A key press while recording; ignored otherwise.
  void handleKey(const platform::KeyEvent& event);
  // Ends a recording (ending the key capture), or when idle shows the stored shortcut again.
  void stopRecording();
  // Shows the stored shortcut again, as the hot key stands now; a recording goes on.
  void refresh();

 private:
  void updateLabel();
  void setRecordingState();
  void startRecording();
  void showShortcut(uint32_t keyCode, platform::Modifiers modifiers);
  void show(std::string text, bool recording);

  platform::RecorderModel model_;
};
