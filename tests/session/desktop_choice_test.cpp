// Which desktop each kind of session gets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/session/desktop_choice.h"

namespace {

using session::DesktopKind;
using session::SessionFacts;
using testing::HasSubstr;

// What the compositor would answer if asked whether it offers the foreign-toplevel manager.
constexpr char kNotOffered[] =
    "the compositor at wayland-1 offers no zwlr_foreign_toplevel_manager_v1";

struct Case {
  const char* what;
  SessionFacts session;
  DesktopKind chosen;
};

// A compositor that answers as told, counting the questions.
struct Compositor {
  bool offersToplevels = false;
  int asked = 0;
  session::SessionQuestions questions() {
    return {.toplevelsMissing = [this]() -> std::optional<std::string> {
      ++asked;
      if (offersToplevels)
        return std::nullopt;
      return kNotOffered;
    }};
  }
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
      {"KDE Plasma on Wayland", {"wayland-0", ":1", "KDE", ""}, DesktopKind::Kde},
      {"KDE Plasma on Wayland without Xwayland", {"wayland-0", "", "KDE", ""}, DesktopKind::Kde},
      {"KDE named in a list", {"wayland-0", ":1", "custom:KDE", ""}, DesktopKind::Kde},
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
      {"sway saying wlroots as well",
       {"wayland-1", "", "sway:wlroots", "/tmp/sway.sock"},
       DesktopKind::Sway},
  };
  for (const Case& c : cases) {
    // Whatever the compositor would say: the session's own word is enough.
    Compositor compositor{.offersToplevels = true};
    const session::DesktopChoice choice = session::chooseDesktop(c.session, compositor.questions());
    EXPECT_EQ(choice.desktop, c.chosen) << c.what;
    EXPECT_EQ(choice.line, "") << c.what;
    EXPECT_EQ(compositor.asked, 0) << c.what;
  }
}

struct UnnamedCase {
  const char* what;
  SessionFacts session;
  bool offersToplevels;
  std::optional<DesktopKind> chosen;
  const char* saying;  // part of the line said, empty for none
};

// A Wayland session that names no desktop the program knows: its compositor's word decides.
TEST(DesktopChoice, AWaylandSessionThatNamesNoDesktopGoesByWhatItsCompositorOffers) {
  const UnnamedCase cases[] = {
      // A wlroots compositor started by hand.
      {"no desktop name", {"wayland-1", "", "", ""}, true, DesktopKind::Wlroots, ""},
      {"no desktop name, with Xwayland",
       {"wayland-1", ":0", "", ""},
       true,
       DesktopKind::Wlroots,
       ""},
      {"a name within a longer one",
       {"wayland-1", "", "riverside", ""},
       true,
       DesktopKind::Wlroots,
       ""},
      // Another compositor: X11 where Xwayland runs, saying what it cannot see.
      {"another Wayland compositor, through Xwayland",
       {"wayland-0", ":0", "Weston", ""},
       false,
       DesktopKind::X11,
       "only the windows of X11 programs"},
      {"GNOME Flashback",
       {"wayland-0", ":0", "GNOME-Flashback", ""},
       false,
       DesktopKind::X11,
       "X display :0"},
      {"a lower-case name", {"wayland-0", ":0", "gnome", ""}, false, DesktopKind::X11, kNotOffered},
      {"a desktop name that only contains KDE",
       {"wayland-0", ":1", "KDELIKE:XKDE", ""},
       false,
       DesktopKind::X11,
       kNotOffered},
      // Nothing to work through: what is missing is said.
      {"no desktop name, no foreign toplevels, no X display",
       {"wayland-1", "", "", ""},
       false,
       std::nullopt,
       "DISPLAY is not set"},
  };
  for (const UnnamedCase& c : cases) {
    Compositor compositor{.offersToplevels = c.offersToplevels};
    const session::DesktopChoice choice = session::chooseDesktop(c.session, compositor.questions());
    EXPECT_EQ(choice.desktop, c.chosen) << c.what;
    EXPECT_EQ(compositor.asked, 1) << c.what;
    if (*c.saying) {
      EXPECT_THAT(choice.line, HasSubstr(c.saying)) << c.what;
      EXPECT_THAT(choice.line, HasSubstr(kNotOffered)) << c.what;
      EXPECT_EQ(choice.line.find('\n'), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(choice.line, "") << c.what;
    }
  }
}

}  // namespace
