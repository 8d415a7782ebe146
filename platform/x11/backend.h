#pragma once
// Bringing the desktop backend up: the Qt application object and the hook into its stream of X
// events.

namespace x11 {

// Creates the application object when none exists yet and installs the backend's X event filter
// once. Returns true when there is a usable X connection. With no display to connect to, the
// program ends with one line on standard error.
bool ensureDesktopBackend();

}  // namespace x11
