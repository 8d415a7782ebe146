#pragma once
// The recorder control for the global shortcut: shows the stored shortcut, and after a click
// records the next key press that comes with Command, Control or Option.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/box.h"
#include "platform/event.h"
#include "platform/text_field.h"
#include "platform/view.h"

class ShortcutField : public NSView {
 public:
  // Idle, showing the stored shortcut, with no callback.
  explicit ShortcutField(NSRect frame);
  // Building the control from an archived interface is not supported: no control.
  static std::shared_ptr<ShortcutField> initWithCoder(NSCoder& coder);

  // Called once for each accepted recording, with the key code and modifier mask.
  std::function<void(uint32_t keyCode, uint32_t modifiers)> shortcutChanged;
  // True while the control waits for a shortcut.
  bool isRecording = false;
  // The key-down monitors of a recording: presses sent to other applications, and this
  // application's own. Present only while recording.
  id globalMonitor;
  id localMonitor;
  // The text, and the rounded frame and fill behind it.
  std::shared_ptr<NSTextField> label;
  std::shared_ptr<NSBox> background;

  // Ends a recording (removing its monitors), or when idle shows the stored shortcut again.
  void stopRecording();

  void mouseDown(const NSEvent& event) override;
  bool acceptsFirstResponder() const override { return true; }

 private:
  void setup();
  void updateLabel();
  void setRecordingState();
  void startRecording();
  void handleKey(const NSEvent& event);
  void showShortcut(uint32_t keyCode, uint32_t modifiers);
};
