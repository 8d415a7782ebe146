#pragma once
// Bringing the tests level with the GNOME desktop's own connection to the Shell.

#include <QCoreApplication>

#include "platform/gnome/window_system.h"

namespace gnome_test {

// A round trip to the Shell on the desktop's own connection: every signal the Shell sent it
// before is then waiting on the event loop, and is delivered here.
inline void deliverSignalsSentSoFar(gnome::WindowSystem& system) {
  system.windowList();
  QCoreApplication::processEvents();
}

}  // namespace gnome_test
