// Labels and buttons.
#include "platform/button.h"
#include "platform/event.h"
#include "platform/text_field.h"

// Builds labels and checkboxes, and turns a mouse press into a click that flips a checkbox before
// sending the button's action to its target.
std::shared_ptr<NSTextField> NSTextField::labelWithString(const std::string& text) {
  std::shared_ptr<NSTextField> label(new NSTextField());
  label->stringValue_ = text;
  return label;
}

std::shared_ptr<NSButton> NSButton::checkboxWithTitle(const std::string& title,
                                                      std::weak_ptr<SelectorTarget> target,
                                                      SEL action) {
  auto box = std::make_shared<NSButton>(NSRect{});
  box->kind_ = Kind::Checkbox;
  box->title_ = title;
  box->target_ = std::move(target);
  box->action_ = std::move(action);
  return box;
}

void NSButton::performClick(const id& /*sender*/) {
  if (!enabled_)
    return;
  // The action may close the window and release this button: keep it alive until we return.
  std::shared_ptr<NSObject> self = shared_from_this();
  // The state changes before the action goes out, so a handler reading it sees the new value;
  // anything other than on becomes on.
  if (kind_ == Kind::Checkbox) {
    setState(state_ == NSControlStateValueOn ? NSControlStateValueOff : NSControlStateValueOn);
  }
  // The sender is this button whatever the caller passed, so mouseDown can pass null.
  if (!action_.empty())
    sendAction(target_, action_, self);
}

void NSButton::mouseDown(const NSEvent& /*event*/) {
  performClick(nullptr);
}
