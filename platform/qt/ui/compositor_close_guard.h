#pragma once
// A close the Wayland compositor asks for, put off until the window has no frame in flight.
//
// Qt 6.4's Wayland platform hears of a frame's arrival on a thread of its own and destroys the
// frame's callback there, while hiding a window destroys the same callback on the main thread,
// with nothing between the two: a window that goes just as the compositor answers its last frame
// can bring the program down (wl_proxy_unref: "proxy->refcount > 0" failed). A compositor that
// closes a window the moment it appears (a sway rule with `kill`, a KWin script) makes that
// likely. So when the compositor asks, the window stops drawing and waits for Qt to deliver it
// two update requests, which Qt does only once no frame is on its way (the first may be one Qt
// had queued before the last frame went out), and only then closes, as its close button would.
// Qt 6.4 passes the compositor's close on as a close of the window's own (QWindow::close), from
// inside its reading of the compositor's events; so every close event is put off this way. A
// button or Escape ends the window without one, and is not put off.

class QWidget;

namespace qtkit::ui {

// On Wayland, guards `window`'s closes asked for by the compositor as above; elsewhere does
// nothing. The guard ends with the window; a window already guarded keeps its one guard.
void closeWhenNoFrameIsInFlight(QWidget& window);

// On Wayland, from now on guards each of the program's windows as above when it is first shown.
void closeEveryWindowWhenNoFrameIsInFlight();

}  // namespace qtkit::ui
