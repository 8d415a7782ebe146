#pragma once
// A widget that shows one view of the model. The model is the truth: the widget copies what the
// view says and reports input back to it, and forgets the view when the window's peer goes.

#include <QRect>
#include <QWidget>

#include "platform/view.h"

namespace x11::ui {

class MirroredView {
 public:
  explicit MirroredView(NSView& view) : view_(&view) {}
  virtual ~MirroredView() = default;
  MirroredView(const MirroredView&) = delete;
  MirroredView& operator=(const MirroredView&) = delete;

  virtual QWidget& widget() = 0;
  // Copies everything the view shows except its frame, which the mirror places.
  virtual void syncFromModel() = 0;

  // The view, or null once the window's peer has gone (the widget may outlive it briefly).
  NSView* view() const { return view_; }
  void detach() { view_ = nullptr; }

 private:
  NSView* view_;
};

// A frame in bottom-left coordinates inside a parent `parentHeight` high, as Qt's top-left
// rectangle.
QRect flippedRect(const NSRect& frame, CGFloat parentHeight);

// Sends a left-button press at `position` (in `widget`'s coordinates) to the view's window, as a
// point in the window's content coordinates. Returns false when there is no window to send to.
bool sendMouseDown(const NSView& view, QWidget& widget, QPointF position);

}  // namespace x11::ui
