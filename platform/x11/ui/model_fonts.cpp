/*
 * Scales the desktop font to a model size: 12 at 96 dpi becomes 9 typographic points.
 */
#include "platform/x11/ui/model_fonts.h"

namespace x11::ui {

QFont fontForModel(const std::optional<NSFont>& font, const QFont& base, double logicalDpi) {
  if (!font || font->pointSize() <= 0 || logicalDpi <= 0)
    return base;
  QFont sized = base;
  sized.setPointSizeF(font->pointSize() * 72.0 / logicalDpi);
  return sized;
}

}  // namespace x11::ui
