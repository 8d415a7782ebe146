/*
 * Converts frames measured from the bottom, and font sizes in pixels, to Qt's terms, and blends
 * softer colours from the palette.
 */
#include "platform/qt/ui/model_drawing.h"

#include <cmath>

namespace qtkit::ui {

QRect flippedRect(const platform::Frame& frame, double contentHeight) {
  // In content 200 high, a frame at y 20 with height 30 gets its top at 150.
  const double top = contentHeight - (frame.y + frame.height);
  return QRect(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(top)),
               static_cast<int>(std::lround(frame.width)),
               static_cast<int>(std::lround(frame.height)));
}

QFont fontOfSize(const QFont& base, double size, int logicalDpi) {
  if (size <= 0 || logicalDpi <= 0)
    return base;
  QFont sized = base;
  // A size of 13 at 96 dpi becomes 9.75 points.
  sized.setPointSizeF(size * 72.0 / logicalDpi);
  return sized;
}

// An amount of 0 gives `under` and 1 gives `over`; alpha is not carried over, so the result is
// opaque.
QColor mix(const QColor& under, const QColor& over, double amount) {
  auto channel = [amount](double a, double b) { return static_cast<float>(a + (b - a) * amount); };
  return QColor::fromRgbF(channel(under.redF(), over.redF()),
                          channel(under.greenF(), over.greenF()),
                          channel(under.blueF(), over.blueF()));
}

QColor secondaryTextColor(const QPalette& palette) {
  // Black text on a white window gives a grey of 0.4 per channel.
  return mix(palette.color(QPalette::Active, QPalette::Window),
             palette.color(QPalette::Active, QPalette::WindowText), 0.6);
}

QColor separatorColor(const QPalette& palette) {
  return mix(palette.color(QPalette::Active, QPalette::Window),
             palette.color(QPalette::Active, QPalette::WindowText), 0.25);
}

}  // namespace qtkit::ui
