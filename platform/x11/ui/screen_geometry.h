#pragma once
// Screen rectangles between the model's coordinates (origin at the bottom-left of the primary
// screen, y growing upwards) and Qt's (origin at the top-left, y growing downwards).

#include <QRect>

#include "platform/geometry.h"

namespace x11::ui {

// The primary screen's height in Qt's coordinates, 0 when there is no screen.
int primaryScreenHeight();

// A rectangle on the screen in the model's coordinates as Qt's.
QRect qtScreenRect(const NSRect& rect);

// A rectangle on the screen in Qt's coordinates as the model's.
NSRect modelScreenRect(const QRect& rect);

}  // namespace x11::ui
