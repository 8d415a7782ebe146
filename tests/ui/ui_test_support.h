#pragma once
// Helpers for the peer tests: model objects that record what reaches them, and ways to find and
// drive the widgets the peers made.

#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/view.h"
#include "platform/window.h"

namespace ui_test {

// A view that takes the keyboard and remembers the presses and clicks it gets.
class ProbeView : public NSView {
 public:
  explicit ProbeView(NSRect frame) : NSView(frame) {}
  bool acceptsFirstResponder() const override { return true; }
  void mouseDown(const NSEvent& event) override { clicks.push_back(event.locationInWindow()); }
  void keyDown(const NSEvent& event) override {
    keys.push_back({event.keyCode(), event.modifierFlags(), event.charactersIgnoringModifiers()});
  }

  struct Key {
    uint16_t code;
    NSEventModifierFlags flags;
    std::string characters;
  };
  std::vector<NSPoint> clicks;
  std::vector<Key> keys;
};

// A target and delegate that remembers every selector sent to it, with its argument.
class RecordingTarget : public NSObject {
 public:
  bool performSelector(const SEL& selector, const id& argument) override {
    received.push_back({selector, argument});
    if (onReceive)
      onReceive(selector, argument);
    return true;
  }
  struct Message {
    SEL selector;
    id argument;
  };
  std::vector<Message> received;
  std::function<void(const SEL&, const id&)> onReceive;
};

// A titled, closable window of that content size, as the preferences window is made.
std::shared_ptr<NSWindow> makeWindow(NSSize size = {400, 180});

// The visible or hidden top-level widget with that title, or null.
QWidget* topLevelTitled(const QString& title);

// The child of `parent` of type T whose text is `text`, or null.
template <class T>
T* childWithText(QWidget& parent, const QString& text) {
  for (T* child : parent.findChildren<T*>()) {
    if (child->text() == text)
      return child;
  }
  return nullptr;
}

// Handles everything posted to the event loop, deferred deletions included.
void settle();

// Sends a press of the key at X key code `xKeycode` to `target`, as Qt reads it from the server.
void pressKey(QWidget& target, int qtKey, Qt::KeyboardModifiers modifiers, uint32_t xKeycode,
              uint32_t xState = 0);

// X key codes (evdev + 8) of the keys the tests press.
constexpr uint32_t kXReturn = 36;
constexpr uint32_t kXEscape = 9;
constexpr uint32_t kXK = 45;
constexpr uint32_t kXA = 38;
constexpr uint32_t kXControlL = 37;

}  // namespace ui_test
