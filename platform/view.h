#pragma once
// Responders and views: the tree of rectangles a window shows, in bottom-left coordinates.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/object.h"

class NSEvent;
class NSWindow;

// An archived interface description. Nothing in the program is built from one.
class NSCoder {};

// Anything that can take key and mouse events.
class NSResponder : public NSObject {
 public:
  // Whether it can take the keyboard focus of its window. Views say no unless they override.
  virtual bool acceptsFirstResponder() const { return false; }
  virtual void mouseDown(const NSEvent& /*event*/) {}
  virtual void keyDown(const NSEvent& /*event*/) {}
};

// Autoresizing: which of a subview's distances and sizes follow its superview's size.
using NSAutoresizingMaskOptions = uint32_t;
constexpr NSAutoresizingMaskOptions NSViewNotSizable = 0;
constexpr NSAutoresizingMaskOptions NSViewMinXMargin = 1;
constexpr NSAutoresizingMaskOptions NSViewWidthSizable = 2;
constexpr NSAutoresizingMaskOptions NSViewMaxXMargin = 4;
constexpr NSAutoresizingMaskOptions NSViewMinYMargin = 8;
constexpr NSAutoresizingMaskOptions NSViewHeightSizable = 16;
constexpr NSAutoresizingMaskOptions NSViewMaxYMargin = 32;

class NSView : public NSResponder {
 public:
  explicit NSView(NSRect frame) : frame_(frame) {}
  ~NSView() override;

  // The rectangle in the superview's coordinates. Resizing it resizes the subviews by their
  // autoresizing masks.
  const NSRect& frame() const { return frame_; }
  void setFrame(NSRect frame);
  // The rectangle in the view's own coordinates: origin (0, 0), the frame's size.
  NSRect bounds() const { return NSRect{{0, 0}, frame_.size}; }

  NSAutoresizingMaskOptions autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(NSAutoresizingMaskOptions mask) { autoresizingMask_ = mask; }

  // Whether the view draws into a layer of its own (compositing; no visible difference).
  bool wantsLayer() const { return wantsLayer_; }
  void setWantsLayer(bool flag) { wantsLayer_ = flag; }

  // Appends a subview, drawn above the earlier ones. The view owns its subviews.
  void addSubview(const std::shared_ptr<NSView>& view);
  const std::vector<std::shared_ptr<NSView>>& subviews() const { return subviews_; }
  NSView* superview() const { return superview_; }

  // The window whose content this view is part of, or null.
  NSWindow* window() const;

  // The deepest view containing `point` (in the superview's coordinates), this one included,
  // or null. Later subviews are on top and win.
  NSView* hitTest(NSPoint point);

  // A press the view does not take itself goes to its superview, so a click on a label lands on
  // the control the label belongs to.
  void mouseDown(const NSEvent& event) override;

  // Tells the backend that something it shows of this view changed.
  void setNeedsDisplay();

 private:
  friend class NSWindow;
  void resizeSubviews(NSSize oldSize);

  NSRect frame_;
  NSAutoresizingMaskOptions autoresizingMask_ = NSViewNotSizable;
  bool wantsLayer_ = false;
  std::vector<std::shared_ptr<NSView>> subviews_;
  NSView* superview_ = nullptr;
  NSWindow* window_ = nullptr;  // set on a window's content view only
};
