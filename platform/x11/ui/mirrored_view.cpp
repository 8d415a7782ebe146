#include "platform/x11/ui/mirrored_view.h"

#include <cmath>

#include "platform/application.h"
#include "platform/event.h"
#include "platform/window.h"

namespace x11::ui {

QRect flippedRect(const NSRect& frame, CGFloat parentHeight) {
  const CGFloat top = parentHeight - (frame.origin.y + frame.size.height);
  return QRect(static_cast<int>(std::lround(frame.origin.x)), static_cast<int>(std::lround(top)),
               static_cast<int>(std::lround(frame.size.width)),
               static_cast<int>(std::lround(frame.size.height)));
}

bool sendMouseDown(const NSView& view, QWidget& widget, QPointF position) {
  NSWindow* window = view.window();
  if (!window)
    return false;
  auto shared = std::static_pointer_cast<NSWindow>(window->weak_from_this().lock());
  if (!shared)
    return false;
  // The window's content widget is the top-level's only child at the origin; content coordinates
  // grow upwards from its bottom edge.
  const QPointF inWindow = widget.mapTo(widget.window(), position);
  const CGFloat height = window->contentView()->frame().size.height;
  const NSPoint point{inWindow.x(), height - inWindow.y()};
  NSApp().sendEvent(NSEvent::mouseDown(point, shared));
  return true;
}

}  // namespace x11::ui
