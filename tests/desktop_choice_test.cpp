// Which desktop the program talks to, for the sessions it may start in.

#include "platform/session/desktop_choice.h"

#include <gtest/gtest.h>

namespace {

using session::DesktopKind;
using session::SessionFacts;

// One parameterised test passes the three session values of each row to chooseDesktop and compares
// the result. The rows expect Kde only when a Wayland display is set and KDE, in upper or lower
// case, is a whole entry of the colon-separated desktop list. The other rows expect X11, even the
// one with nothing set.
struct Row {
  const char* name;
  SessionFacts session;
  DesktopKind expected;
};

// GoogleTest finds this through the namespace of Row and prints the name in a failure instead of
// the bytes of the struct.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.name;
}

class ChooseDesktop : public testing::TestWithParam<Row> {};

TEST_P(ChooseDesktop, GivesTheDesktopForTheSession) {
  EXPECT_EQ(session::chooseDesktop(GetParam().session), GetParam().expected);
}

// Columns: WAYLAND_DISPLAY, DISPLAY, XDG_CURRENT_DESKTOP.
const Row kRows[] = {
    {"X11Session", {"", ":0", ""}, DesktopKind::X11},
    {"PlasmaOnX11", {"", ":0", "KDE"}, DesktopKind::X11},
    {"PlasmaOnWayland", {"wayland-0", ":1", "KDE"}, DesktopKind::Kde},
    {"PlasmaOnWaylandWithoutXwayland", {"wayland-0", "", "KDE"}, DesktopKind::Kde},
    {"PlasmaNamedInAList", {"wayland-0", ":1", "Custom:KDE"}, DesktopKind::Kde},
    {"PlasmaInLowerCase", {"wayland-0", ":1", "kde"}, DesktopKind::Kde},
    {"ANameThatOnlyContainsKde", {"wayland-0", ":1", "KDELIKE:XKDE"}, DesktopKind::X11},
    {"AnotherWaylandDesktop", {"wayland-0", ":1", "Unknown"}, DesktopKind::X11},
    {"WaylandWithoutADesktopName", {"wayland-0", ":1", ""}, DesktopKind::X11},
    {"NothingAtAll", {"", "", ""}, DesktopKind::X11},
};

// The row's name becomes the end of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sessions, ChooseDesktop, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
