#include "platform/kde/window_access.h"

namespace kde {

platform::WindowAccessHelp windowAccessExplanation(const std::string& program) {
  const std::string path = program.empty() ? std::string("pendulumware") : program;
  // KWin looks the grant up each time a program connects: starting again is enough, once the
  // entry is in place and the desktop's entry cache has seen it.
  return {"Window Access Required",
          "KDE Plasma shows other applications' windows only to programs that their installed menu "
          "entry allows, and no installed entry allows " +
              path +
              ".\n\nInstall Pendulumware from its package, or put a pendulumware.desktop entry in "
              "~/.local/share/applications with the lines\n    Exec=" +
              path + "\n    " + kWindowAccessGrant +
              "\nand run kbuildsycoca5. Then quit Pendulumware and start it again.\n\nUntil then "
              "Pendulumware cannot switch windows.",
          "OK", "Later", ""};
}

}  // namespace kde
