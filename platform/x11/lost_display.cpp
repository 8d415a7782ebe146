#include "platform/x11/lost_display.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace x11 {

namespace {

// Xlib ends the process should the handler return: it ends it here, as Xlib's default does.
int displayGone(Display*) {
  std::fputs("The X11 connection broke. Did the X11 server die?\n", stderr);
  std::exit(EXIT_FAILURE);
}

}  // namespace

void sayOnceWhenTheDisplayGoes() {
  XSetIOErrorHandler(displayGone);
}

}  // namespace x11
