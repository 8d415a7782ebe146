#pragma once
// Closes the compositor asks of the program's windows, on Qt's Wayland platform.
//
// Qt 6.4's Wayland platform hands a window's frame callbacks on a thread of their own, and a
// window hidden or destroyed while one is on its way may bring the process down (an assertion in
// wl_proxy_unref, or a crash on that thread): it happens when another client has the compositor
// close a window of the program within a millisecond or so of its being drawn. The compositor
// answers a frame callback within a few frames, so a close that comes sooner after the window's
// last drawing is carried out once that time has passed.

namespace qtkit::ui {

// From now on, each close the compositor asks of one of the program's windows less than
// kFrameSettling after the window last drew waits for the rest of that time. Call once, after
// the application object is made.
void delayCompositorClosesUntilFramesSettle();

}  // namespace qtkit::ui
