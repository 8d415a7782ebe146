// Which desktop each kind of session gets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/session/desktop_choice.h"

namespace {

using session::DesktopKind;
using session::SessionFacts;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// What a session's compositor that offers no foreign toplevels says when asked.
constexpr char kNotOffered[] =
    "the compositor at wayland-1 offers no zwlr_foreign_toplevel_manager_v1";

// Gives session::chooseDesktop a table of session facts and compares the desktop it picks. A sway
// socket leads to Sway only together with a Wayland display, even when an X display is there too;
// the other rows all end at X11.
struct Case {
  const char* what;
  SessionFacts session;
  DesktopKind chosen;
};

// The desktops that can start in a session, as the questions would find; each question asked is
// written down.
struct Startable {
  std::set<DesktopKind> desktops;
  std::vector<DesktopKind> asked = {};
  session::SessionQuestions questions() {
    return {.missing = [this](DesktopKind kind) -> std::optional<std::string> {
      asked.push_back(kind);
      if (desktops.contains(kind))
        return std::nullopt;
      return kind == DesktopKind::Wlroots ? kNotOffered : "missing";
    }};
  }
};

const std::set<DesktopKind> kEveryDesktop = {DesktopKind::X11, DesktopKind::Kde, DesktopKind::Sway,
                                             DesktopKind::Wlroots, DesktopKind::Gnome};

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
    // Whatever the session's servers would say: its own word is enough.
    Startable startable{.desktops = kEveryDesktop};
    const session::DesktopChoice choice = session::chooseDesktop(c.session, startable.questions());
    EXPECT_EQ(choice.desktop, c.chosen) << c.what;
    EXPECT_EQ(choice.line, "") << c.what;
    EXPECT_THAT(startable.asked, IsEmpty()) << c.what;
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
    Startable startable;
    if (c.offersToplevels)
      startable.desktops = {DesktopKind::Wlroots};
    const session::DesktopChoice choice = session::chooseDesktop(c.session, startable.questions());
    EXPECT_EQ(choice.desktop, c.chosen) << c.what;
    EXPECT_THAT(startable.asked, ElementsAre(DesktopKind::Wlroots)) << c.what;
    if (*c.saying) {
      EXPECT_THAT(choice.line, HasSubstr(c.saying)) << c.what;
      EXPECT_THAT(choice.line, HasSubstr(kNotOffered)) << c.what;
      EXPECT_EQ(choice.line.find('\n'), std::string::npos) << c.what;
    } else {
      EXPECT_EQ(choice.line, "") << c.what;
    }
  }
}

struct UserCase {
  const char* what;
  SessionFacts session;
  std::set<DesktopKind> startable;
  std::optional<DesktopKind> chosen;
  std::vector<DesktopKind> asked;   // in order
  std::vector<const char*> saying;  // parts of the line; none for no line
};

constexpr char kChoices[] = "the choices are x11, kde, sway, wlroots, gnome";

// PENDULUMWARE_DESKTOP: a list tried in order, over whatever the session says.
TEST(DesktopChoice, TheUsersListIsTriedInOrderOverTheSessionsWord) {
  using enum DesktopKind;
  const SessionFacts gnome = {"wayland-0", ":0", "GNOME", "", ""};
  const auto chosen = [&](const char* list) {
    SessionFacts facts = gnome;
    facts.chosenByUser = list;
    return facts;
  };
  const UserCase cases[] = {
      {"one desktop", chosen("x11"), kEveryDesktop, X11, {X11}, {}},
      {"in any case, with blanks", chosen(" KDE "), kEveryDesktop, Kde, {Kde}, {}},
      {"the first that can start",
       chosen("sway,wlroots,kde"),
       {Wlroots, Kde},
       Wlroots,
       {Sway, Wlroots},
       {}},
      {"every one in turn",
       chosen("x11,kde,sway,wlroots,gnome"),
       {Gnome},
       Gnome,
       {X11, Kde, Sway, Wlroots, Gnome},
       {}},
      {"empty entries", chosen(",,kde,"), kEveryDesktop, Kde, {Kde}, {}},
      {"blank is no choice", chosen("  "), kEveryDesktop, Gnome, {}, {}},
      {"one that cannot start",
       chosen("kde"),
       {X11},
       std::nullopt,
       {Kde},
       {"PENDULUMWARE_DESKTOP=kde: kde cannot start here (missing)", kChoices}},
      {"none of a list can start",
       chosen("kde,sway"),
       {X11},
       std::nullopt,
       {Kde, Sway},
       {"kde cannot start here (missing); sway cannot start here (missing)", kChoices}},
      // A name that is no desktop is said before anything is asked.
      {"a name that is no desktop",
       chosen("wlroots,plasma"),
       kEveryDesktop,
       std::nullopt,
       {},
       {"\"plasma\" is no desktop", kChoices}},
      {"control characters",
       chosen("kde\x1b[2J"),
       kEveryDesktop,
       std::nullopt,
       {},
       {"PENDULUMWARE_DESKTOP=kde\\x1b[2J", kChoices}},
  };
  for (const UserCase& c : cases) {
    Startable startable{.desktops = c.startable};
    const session::DesktopChoice choice = session::chooseDesktop(c.session, startable.questions());
    EXPECT_EQ(choice.desktop, c.chosen) << c.what;
    EXPECT_EQ(startable.asked, c.asked) << c.what;
    if (c.saying.empty()) {
      EXPECT_EQ(choice.line, "") << c.what;
    }
    for (const char* part : c.saying)
      EXPECT_THAT(choice.line, HasSubstr(part)) << c.what;
    EXPECT_EQ(choice.line.find_first_of("\n\x1b"), std::string::npos) << c.what;
  }
}

}  // namespace
