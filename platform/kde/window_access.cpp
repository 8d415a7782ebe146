#include "platform/kde/window_access.h"

namespace kde {

namespace {

std::string shownPath(const std::string& program) {
  return program.empty() ? std::string("pendulumware") : program;
}

// What grants the access: the two lines of the entry, and then a new start. KWin looks the grant
// up each time a program connects: starting again is enough, once the entry is in place and the
// desktop's entry cache has seen it.
std::string howToGrant(const std::string& path) {
  return "Install Pendulumware from its package, or put a pendulumware.desktop entry in "
         "~/.local/share/applications with the lines\n    Exec=" +
         path + "\n    " + kWindowAccessGrant +
         "\nand run kbuildsycoca5. Then quit Pendulumware and start it again.";
}

}  // namespace

platform::WindowAccessHelp windowAccessExplanation(const std::string& program) {
  const std::string path = shownPath(program);
  return {"Window Access Required",
          "KDE Plasma shows other applications' windows only to programs that their installed menu "
          "entry allows, and no installed entry allows " +
              path + ".\n\n" + howToGrant(path) +
              "\n\nUntil then Pendulumware cannot switch windows.",
          "OK", "Later", ""};
}

platform::AlertContent missingAccessAlert(const std::string& program) {
  const std::string path = shownPath(program);
  return {"Window Access Missing",
          "Pendulumware cannot switch windows: KDE Plasma shows it no other application's window, "
          "since no installed menu entry allows " +
              path + ".\n\n" + howToGrant(path),
          {"OK"}};
}

}  // namespace kde
