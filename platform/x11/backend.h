#pragma once
// Bringing the desktop backend up: the Qt application object and the hook into its stream of X
// events.

namespace x11 {

// Creates the application object when none exists yet and installs the backend's X event filter
// once. Returns true when there is a usable X connection. With no display to connect to, the
// program ends with one line on standard error.
bool ensureDesktopBackend();

// From now on the program follows the active window and posts an activation notification each
// time the active application changes. The application active now is taken as reported.
void startFollowingActivations();

}  // namespace x11
