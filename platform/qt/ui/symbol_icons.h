#pragma once
// The symbols the program asks for by name, drawn from the program's own icons.

#include <QIcon>
#include <QString>
#include <string>

namespace qtkit::ui {

// The icon drawing the symbol; a null icon for a symbol the program lacks.
QIcon symbolIcon(const std::string& name);

// The program's own icon, for its windows.
QIcon programIcon();

// The resources that draw a symbol, one PNG a size, named by their common beginning; an empty
// string for a symbol the program lacks.
QString symbolResourcePath(const std::string& name);

}  // namespace qtkit::ui
