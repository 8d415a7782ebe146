// Which sessions get the wlroots desktop: a Wayland session whose desktop list names one of the
// wlroots compositors it is for. Other sessions keep the desktop they had.

#include "platform/session/desktop_choice.h"

#include <gtest/gtest.h>

namespace {

using session::DesktopKind;

struct ChoiceCase {
  const char* name;
  session::SessionFacts session;
  DesktopKind kind;
};

const ChoiceCase kChoiceCases[] = {
    {"Labwc", {"wayland-1", "", "labwc:wlroots"}, DesktopKind::Wlroots},
    {"LabwcSayingOnlyWlroots", {"wayland-1", "", "wlroots"}, DesktopKind::Wlroots},
    {"Wayfire", {"wayland-1", ":0", "Wayfire"}, DesktopKind::Wlroots},
    {"Hyprland", {"wayland-1", "", "Hyprland"}, DesktopKind::Wlroots},
    {"River", {"wayland-1", "", "river"}, DesktopKind::Wlroots},
    {"Phosh", {"wayland-0", "", "Phosh:GNOME"}, DesktopKind::Wlroots},
    // Not on a Wayland session, whatever the list says: through X.
    {"LabwcNameWithoutWayland", {"", ":0", "labwc"}, DesktopKind::X11},
    // A name within a longer one is no match.
    {"NameWithinAName", {"wayland-1", "", "riverside"}, DesktopKind::X11},
    {"PlainX11", {"", ":0", "XFCE"}, DesktopKind::X11},
    {"NothingSaid", {"wayland-0", "", ""}, DesktopKind::X11},
};

void PrintTo(const ChoiceCase& choice, std::ostream* out) {
  *out << choice.name;
}

class WlrootsDesktopChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(WlrootsDesktopChoice, GoesToTheSessionsOfTheCompositorsItIsFor) {
  EXPECT_EQ(session::chooseDesktop(GetParam().session), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, WlrootsDesktopChoice, testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
