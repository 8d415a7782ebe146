// Which desktop the program talks to for each kind of session.
#include <gtest/gtest.h>

#include "platform/session/desktop_choice.h"

namespace {

using session::DesktopKind;

struct Row {
  const char* name;
  session::SessionFacts facts;  // WAYLAND_DISPLAY, DISPLAY, XDG_CURRENT_DESKTOP
  DesktopKind kind;
};

void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class DesktopChoice : public ::testing::TestWithParam<Row> {};

TEST_P(DesktopChoice, FollowsTheSession) {
  EXPECT_EQ(session::chooseDesktop(GetParam().facts), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DesktopChoice,
    ::testing::Values(
        Row{"X11Session", {"", ":0", "XFCE"}, DesktopKind::X11},
        Row{"NothingKnown", {"", "", ""}, DesktopKind::X11},
        Row{"GnomeOnWayland", {"wayland-0", ":0", "GNOME"}, DesktopKind::Gnome},
        Row{"GnomeWithoutXwayland", {"wayland-0", "", "GNOME"}, DesktopKind::Gnome},
        Row{"UbuntusGnome", {"wayland-0", ":0", "ubuntu:GNOME"}, DesktopKind::Gnome},
        Row{"GnomeClassic", {"wayland-0", ":0", "GNOME-Classic:GNOME"}, DesktopKind::Gnome},
        // GNOME on Xorg: the X11 desktop sees and raises every window there.
        Row{"GnomeOnXorg", {"", ":0", "GNOME"}, DesktopKind::X11},
        // Names that only contain the word are other desktops.
        Row{"GnomeFlashback", {"wayland-0", ":0", "GNOME-Flashback"}, DesktopKind::X11},
        Row{"LowerCaseName", {"wayland-0", ":0", "gnome"}, DesktopKind::X11},
        Row{"EmptyEntries", {"wayland-0", ":0", "::GNOME:"}, DesktopKind::Gnome},
        Row{"OtherWaylandDesktop", {"wayland-0", ":0", "sway"}, DesktopKind::X11}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
