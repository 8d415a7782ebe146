// Which desktop each kind of session gets.

#include <gtest/gtest.h>

#include "platform/session/desktop_choice.h"

namespace {

using session::DesktopKind;
using session::SessionFacts;

struct Case {
  const char* what;
  SessionFacts session;
  DesktopKind chosen;
};

TEST(DesktopChoice, EachSessionGetsTheDesktopItSaysItIs) {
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
      {"GNOME on Wayland", {"wayland-0", ":0", "GNOME", ""}, DesktopKind::Gnome},
      {"GNOME on Wayland without Xwayland", {"wayland-0", "", "GNOME", ""}, DesktopKind::Gnome},
      // XDG_CURRENT_DESKTOP is a list, most specific first.
      {"Ubuntu's GNOME", {"wayland-0", ":0", "ubuntu:GNOME", ""}, DesktopKind::Gnome},
      {"GNOME Classic", {"wayland-0", ":0", "GNOME-Classic:GNOME", ""}, DesktopKind::Gnome},
      {"empty list entries", {"wayland-0", ":0", "::GNOME:", ""}, DesktopKind::Gnome},
      // The X11 desktop sees and raises every window of GNOME on Xorg.
      {"GNOME on Xorg", {"", ":0", "GNOME", ""}, DesktopKind::X11},
      // A name that only contains the word is another desktop.
      {"GNOME Flashback", {"wayland-0", ":0", "GNOME-Flashback", ""}, DesktopKind::X11},
      {"a lower-case name", {"wayland-0", ":0", "gnome", ""}, DesktopKind::X11},
      {"another Wayland compositor, through Xwayland",
       {"wayland-0", ":0", "Weston", ""},
       DesktopKind::X11},
      {"KDE Plasma on Wayland", {"wayland-0", ":1", "KDE", ""}, DesktopKind::Kde},
      {"KDE Plasma on Wayland without Xwayland", {"wayland-0", "", "KDE", ""}, DesktopKind::Kde},
      {"KDE named in a list", {"wayland-0", ":1", "custom:KDE", ""}, DesktopKind::Kde},
      {"a desktop name that only contains KDE",
       {"wayland-0", ":1", "KDELIKE:XKDE", ""},
       DesktopKind::X11},
      {"KDE Plasma on X11", {"", ":0", "KDE", ""}, DesktopKind::X11},
      {"nothing at all", {"", "", "", ""}, DesktopKind::X11},
      // The wlroots compositors, by the names their sessions give themselves, in any case.
      {"labwc", {"wayland-1", "", "labwc:wlroots", ""}, DesktopKind::Wlroots},
      {"labwc saying only wlroots", {"wayland-1", "", "wlroots", ""}, DesktopKind::Wlroots},
      {"wayfire", {"wayland-1", ":0", "Wayfire", ""}, DesktopKind::Wlroots},
      {"Hyprland", {"wayland-1", "", "Hyprland", ""}, DesktopKind::Wlroots},
      {"river", {"wayland-1", "", "river", ""}, DesktopKind::Wlroots},
      {"Phosh on phoc", {"wayland-0", "", "Phosh:GNOME", ""}, DesktopKind::Wlroots},
      {"a wlroots name without Wayland", {"", ":0", "labwc", ""}, DesktopKind::X11},
      {"a name within a longer one", {"wayland-1", "", "riverside", ""}, DesktopKind::X11},
      {"sway saying wlroots as well",
       {"wayland-1", "", "sway:wlroots", "/tmp/sway.sock"},
       DesktopKind::Sway},
  };
  for (const Case& c : cases)
    EXPECT_EQ(session::chooseDesktop(c.session), c.chosen) << c.what;
}

}  // namespace
