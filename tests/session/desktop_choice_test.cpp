// Which desktop each kind of session gets.

#include <gtest/gtest.h>

#include "platform/session/desktop_choice.h"

namespace {

using session::DesktopKind;
using session::SessionFacts;

// Gives session::chooseDesktop a table of session facts and compares the desktop it picks. A sway
// socket leads to Sway only together with a Wayland display, even when an X display is there too;
// the other rows all end at X11.
struct Case {
  const char* what;
  SessionFacts session;
  DesktopKind chosen;
};

TEST(DesktopChoice, EachSessionGetsTheDesktopItSaysItIs) {
  // The facts stand in the order Wayland display, X display, desktop name, sway socket. An empty
  // text means that the session does not have it.
  const Case cases[] = {
      {"X11 session", {"", ":0", "openbox", ""}, DesktopKind::X11},
      {"sway",
       {"wayland-1", "", "sway", "/run/user/1000/sway-ipc.1000.42.sock"},
       DesktopKind::Sway},
      {"sway with Xwayland", {"wayland-1", ":0", "sway", "/tmp/sway.sock"}, DesktopKind::Sway},
      // sway sets no XDG_CURRENT_DESKTOP of its own; its socket says it.
      {"sway, no desktop name", {"wayland-1", "", "", "/tmp/sway.sock"}, DesktopKind::Sway},
      {"an X11 session started from a sway terminal",
       {"", ":1", "", "/tmp/sway.sock"},
       DesktopKind::X11},
      {"another Wayland compositor, through Xwayland",
       {"wayland-0", ":0", "GNOME", ""},
       DesktopKind::X11},
      {"nothing at all", {"", "", "", ""}, DesktopKind::X11},
  };
  // EXPECT lets the loop go on after a mismatch, so one run names each wrong row.
  for (const Case& c : cases)
    EXPECT_EQ(session::chooseDesktop(c.session), c.chosen) << c.what;
}

}  // namespace
