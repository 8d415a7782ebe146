#pragma once
// The symbol images the program asks for by name, drawn from the program's own icons.

#include <QIcon>
#include <QString>

class NSImage;

namespace x11::ui {

// The icon of the image's symbol; a null icon for no image.
QIcon iconForImage(const NSImage* image);

// The program's own icon, for its windows.
QIcon programIcon();

// Where the resource of a symbol lives, or an empty string for a symbol the program lacks.
QString symbolResourcePath(const std::string& name);

}  // namespace x11::ui
