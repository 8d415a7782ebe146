#pragma once
// Whether the program is on its way out. Once main has returned, Qt's own statics are being torn
// down, and a widget deleted then can crash the exit: the peers leave their widgets to the
// process's end instead.

namespace qtkit::ui {

// Starts watching for the exit; called before the first widget is made, so it hears of the exit
// before the objects that own widgets are destroyed.
void watchForProgramExit();

bool programIsExiting();

}  // namespace qtkit::ui
