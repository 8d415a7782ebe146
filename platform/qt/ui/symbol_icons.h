#pragma once
// The symbols the program asks for by name, drawn from the program's own icons.

#include <QIcon>
#include <string>

namespace qtkit::ui {

// The icon drawing the symbol; a null icon for a symbol the program lacks.
QIcon symbolIcon(const std::string& name);

// The program's own icon, for its windows.
QIcon programIcon();

}  // namespace qtkit::ui
