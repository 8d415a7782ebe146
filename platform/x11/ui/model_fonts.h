#pragma once
// The desktop's font at the sizes the program asks for.

#include <QFont>
#include <optional>

#include "platform/font.h"

namespace x11::ui {

// `base` (the desktop's default font) at the model's size, or unchanged when no font is set. A
// point of the model is a logical pixel, the same unit as the frames, so a label keeps its text
// inside its frame at any screen resolution: at `logicalDpi` it becomes size * 72 / dpi in Qt's
// typographic points.
QFont fontForModel(const std::optional<NSFont>& font, const QFont& base, double logicalDpi);

}  // namespace x11::ui
