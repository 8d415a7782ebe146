#pragma once
// The window list as the program's logic reads it, from the window manager's stacking order.

#include <vector>

#include "platform/windows.h"
#include "platform/x11/window_model.h"

namespace x11 {

// The managed windows front to back with their process, layer and whether they are on screen
// (mapped: not minimised, not on another workspace), the desktop window and its icons left out.
// A window whose process cannot be told is left out, since no activation can name it, and so is
// one that vanishes while the list is made. Empty when the window manager publishes no list.
std::vector<platform::ListedWindow> listedWindowsFrontToBack(WindowModel& model);

}  // namespace x11
