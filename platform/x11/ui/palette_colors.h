#pragma once
// The desktop palette's colour for each colour role the program names, so both looks (light and
// dark) follow the desktop.

#include <QColor>
#include <QPalette>

#include "platform/color.h"

namespace x11::ui {

// The role's colour in `palette`, with the colour's own opacity applied. Unknown roles draw as
// the label colour, so a mistake shows instead of vanishing.
QColor resolveColor(const NSColor& color, const QPalette& palette);

}  // namespace x11::ui
