#pragma once
// The Qt application object of the sway desktop, on Qt's Wayland platform.

namespace sway {

// Creates the application object when none exists yet. With no Wayland compositor to connect
// to, the program ends with one line on standard error, where Qt would abort with advice.
void ensureWaylandApplication();

}  // namespace sway
