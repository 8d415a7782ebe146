#pragma once
// A window of the program destroyed by another client (xdotool windowclose, a window manager
// killing it) is gone from the screen without Qt ever hearing of it: Qt still counts it as shown.
// This watch closes it then, as its close button would, so that whatever waits for it to go
// hears that it went. Only X11 does this; a Wayland compositor closes a window through Qt.

class QWidget;

// Closes `window` from the event loop once another client has destroyed its X window. The watch
// ends with the window.
void closeWhenDestroyedFromOutside(QWidget& window);
