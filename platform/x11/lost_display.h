#pragma once
// What the program says when its X display goes: one line, whichever of Qt's two connections to
// the server (its xcb one, or the Xlib one that shares it) meets the end first.

namespace x11 {

// Takes over Xlib's handler of a broken connection, which Qt sets up with its application: Qt's
// own prints its line and then Xlib's default, which adds two lines of its own ("XIO: fatal IO
// error ...") before it ends the process. Called once the application object exists.
void sayOnceWhenTheDisplayGoes();

}  // namespace x11
