/*
 * Keeps a tree of views whose frames are relative to their superviews. Size changes travel down
 * the tree, while window lookup, unhandled presses and redraw notices travel up. Only the root
 * knows its window, so a detached tree changes silently.
 */
#include "platform/view.h"

#include "platform/window.h"

NSView::~NSView() = default;

void NSView::setFrame(NSRect frame) {
  const NSSize oldSize = frame_.size;
  frame_ = frame;
  // A pure move skips the subviews, since their frames are relative to this one.
  if (!(oldSize == frame.size))
    resizeSubviews(oldSize);
  setNeedsDisplay();
}

// Each subview keeps the distances its mask does not free; the freed ones share the change.
static void resizeAxis(CGFloat delta, bool minFlexible, bool sizeFlexible, bool maxFlexible,
                       CGFloat& origin, CGFloat& size) {
  const int flexible = int(minFlexible) + int(sizeFlexible) + int(maxFlexible);
  if (flexible == 0)
    return;
  // With delta 30 and a flexible minimum margin and size, the origin moves by 15 and the size
  // grows by 15. The early return also keeps this from dividing by zero.
  const CGFloat share = delta / flexible;
  if (minFlexible)
    origin += share;
  if (sizeFlexible)
    size += share;
}

void NSView::resizeSubviews(NSSize oldSize) {
  const CGFloat dw = frame_.size.width - oldSize.width;
  const CGFloat dh = frame_.size.height - oldSize.height;
  for (const auto& view : subviews_) {
    NSRect f = view->frame_;
    const auto m = view->autoresizingMask_;
    resizeAxis(dw, m & NSViewMinXMargin, m & NSViewWidthSizable, m & NSViewMaxXMargin, f.origin.x,
               f.size.width);
    resizeAxis(dh, m & NSViewMinYMargin, m & NSViewHeightSizable, m & NSViewMaxYMargin, f.origin.y,
               f.size.height);
    // Going through setFrame carries the change on to deeper levels.
    view->setFrame(f);
  }
}

void NSView::addSubview(const std::shared_ptr<NSView>& view) {
  if (!view || view.get() == this || view->superview_)
    return;
  view->superview_ = this;
  subviews_.push_back(view);
  setNeedsDisplay();
}

NSWindow* NSView::window() const {
  const NSView* v = this;
  while (v->superview_)
    v = v->superview_;
  return v->window_;
}

NSView* NSView::hitTest(NSPoint point) {
  // A subview's part outside this frame gets no hits, because the search stops here.
  if (!NSPointInRect(point, frame_))
    return nullptr;
  const NSPoint local{point.x - frame_.origin.x, point.y - frame_.origin.y};
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    if (NSView* hit = (*it)->hitTest(local))
      return hit;
  }
  return this;
}

void NSView::mouseDown(const NSEvent& event) {
  if (superview_)
    superview_->mouseDown(event);
}

void NSView::setNeedsDisplay() {
  NSWindow* w = window();
  if (w && w->peer())
    w->peer()->viewChanged(*this);
}
