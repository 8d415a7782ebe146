#pragma once
// How the interface models' frames, font sizes and colour roles become Qt's.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>

#include "platform/interface.h"

namespace qtkit::ui {

// A frame of a content area `contentHeight` high (origin at the bottom-left, y upwards) as Qt's
// rectangle (origin at the top-left, y downwards).
QRect flippedRect(const platform::Frame& frame, double contentHeight);

// `base` at the model's size: a model point is one logical pixel, as the windows' sizes are.
QFont fontOfSize(const QFont& base, double size, int logicalDpi);

// The dimmer text colour of explanations: between the window and its text, opaque so that small
// text stays crisp, and readable in light and dark palettes alike.
QColor secondaryTextColor(const QPalette& palette);

// A hairline that reads on either look: a quarter of the way from background to text.
QColor separatorColor(const QPalette& palette);

// `over` laid on `under` at `amount` (0 gives `under`, 1 gives `over`), opaque.
QColor mix(const QColor& under, const QColor& over, double amount);

}  // namespace qtkit::ui
