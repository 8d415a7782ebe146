#pragma once
// Buttons: push buttons and checkboxes that send an action to a target when pressed.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/view.h"

using NSControlStateValue = int64_t;
constexpr NSControlStateValue NSControlStateValueOff = 0;
constexpr NSControlStateValue NSControlStateValueOn = 1;

using NSBezelStyle = int64_t;
constexpr NSBezelStyle NSBezelStyleRounded = 1;

class NSImage;

class NSButton : public NSView {
 public:
  enum class Kind { Push, Checkbox };

  // A push button with no title.
  explicit NSButton(NSRect frame) : NSView(frame) {}
  // A checkbox that sends `action` to `target` when clicked, its state already changed.
  static std::shared_ptr<NSButton> checkboxWithTitle(const std::string& title,
                                                     std::weak_ptr<SelectorTarget> target,
                                                     SEL action);

  Kind kind() const { return kind_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title), setNeedsDisplay(); }
  NSBezelStyle bezelStyle() const { return bezelStyle_; }
  void setBezelStyle(NSBezelStyle style) { bezelStyle_ = style, setNeedsDisplay(); }
  // The key that presses the button while its window is key: "\r" for Return.
  const std::string& keyEquivalent() const { return keyEquivalent_; }
  void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key), setNeedsDisplay(); }
  const std::weak_ptr<SelectorTarget>& target() const { return target_; }
  void setTarget(std::weak_ptr<SelectorTarget> target) { target_ = std::move(target); }
  const SEL& action() const { return action_; }
  void setAction(SEL action) { action_ = std::move(action); }
  NSControlStateValue state() const { return state_; }
  void setState(NSControlStateValue state) { state_ = state, setNeedsDisplay(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled, setNeedsDisplay(); }
  const std::shared_ptr<NSImage>& image() const { return image_; }
  void setImage(std::shared_ptr<NSImage> image) { image_ = std::move(image), setNeedsDisplay(); }

  // Presses the button as a click would: a checkbox flips its state first; then the action is
  // sent to the target with the button as argument. A disabled button does nothing.
  void performClick(const id& sender);
  void mouseDown(const NSEvent& event) override;

 private:
  Kind kind_ = Kind::Push;
  std::string title_;
  NSBezelStyle bezelStyle_ = NSBezelStyleRounded;
  std::string keyEquivalent_;
  std::weak_ptr<SelectorTarget> target_;
  SEL action_;
  NSControlStateValue state_ = NSControlStateValueOff;
  bool enabled_ = true;
  std::shared_ptr<NSImage> image_;
};
