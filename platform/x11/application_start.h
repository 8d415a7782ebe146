#pragma once
// The Qt application object of the X11 desktop, on the xcb platform.

namespace x11 {

// Creates the application object on Qt's xcb platform when none exists yet. With no display to
// connect to, the program ends with one line on standard error.
void ensureApplication();

}  // namespace x11
