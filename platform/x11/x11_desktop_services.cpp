// The permission question.

#include "platform/x11/x11_desktop.h"

namespace x11 {

bool X11Desktop::mayControlWindows() {
  // Every X client may read the window manager's lists and ask it to raise and activate windows:
  // there is no permission to hold, and nothing to ask the user.
  return true;
}

platform::WindowAccessHelp X11Desktop::windowAccessHelp() {
  // Never shown while mayControlWindows() holds; true all the same. What the program does need on
  // X11 is a window manager that takes those requests.
  return {"Window Manager Support Required",
          "Pendulumware raises and activates windows through the window manager. It needs one "
          "that supports the Extended Window Manager Hints (EWMH), as most X11 window managers "
          "do.",
          "OK", "Later", ""};
}

}  // namespace x11
