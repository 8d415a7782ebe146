// The configuration line for the compositor's own shortcut: what it says for each kind of
// combination in each compositor's syntax, and which compositor the session's variables name.
// shortcut_on_sway_test.cpp has sway read its lines.

#include "platform/wlroots/shortcut_configuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/virtual_key_codes.h"

namespace {

using platform::kAlt;
using platform::kCtrl;
using platform::kShift;
using platform::kSuper;
using wlroots::Compositor;
using wlroots::shortcutConfigurationLine;

// One combination and the exact text expected for it. The name becomes the last part of the test's
// name, so it must be unique within the table and hold only letters, digits and underscores.
struct LineCase {
  const char* name;
  Compositor compositor;
  platform::KeyCombination combination;
  // Compared character for character, so modifier order, spaces and quotes count. Empty means that
  // the combination must give no line.
  const char* line;
};

constexpr platform::Modifiers kEveryModifier = kSuper | kShift | kAlt | kCtrl;

const LineCase kLineCases[] = {
    {"SwayControlW",
     Compositor::Sway,
     {vk::W, kCtrl},
     "bindsym --no-repeat Ctrl+w exec pendulumware --toggle"},
    {"SwayEveryModifier",
     Compositor::Sway,
     {vk::F5, kEveryModifier},
     "bindsym --no-repeat Ctrl+Alt+Shift+Mod4+F5 exec pendulumware --toggle"},
    {"SwaySuperDigit",
     Compositor::Sway,
     {vk::Digit1, kSuper},
     "bindsym --no-repeat Mod4+1 exec pendulumware --toggle"},
    {"SwayAltPunctuation",
     Compositor::Sway,
     {vk::Grave, kAlt},
     "bindsym --no-repeat Alt+grave exec pendulumware --toggle"},
    {"SwayShiftedKeypad",
     Compositor::Sway,
     {vk::KeypadEnter, kCtrl | kShift},
     "bindsym --no-repeat Ctrl+Shift+KP_Enter exec pendulumware --toggle"},
    {"SwayPrintOfAPcKeyboard",
     Compositor::Sway,
     {vk::F13, kSuper},
     "bindsym --no-repeat Mod4+Print exec pendulumware --toggle"},
    {"HyprlandControlW",
     Compositor::Hyprland,
     {vk::W, kCtrl},
     "bind = CTRL, w, exec, pendulumware --toggle"},
    {"HyprlandEveryModifier",
     Compositor::Hyprland,
     {vk::Return, kEveryModifier},
     "bind = CTRL ALT SHIFT SUPER, Return, exec, pendulumware --toggle"},
    {"RiverControlW",
     Compositor::River,
     {vk::W, kCtrl},
     "riverctl map normal Control w spawn 'pendulumware --toggle'"},
    {"RiverAltSuper",
     Compositor::River,
     {vk::Tab, kAlt | kSuper},
     "riverctl map normal Mod1+Mod4 Tab spawn 'pendulumware --toggle'"},
    {"LabwcControlW",
     Compositor::Labwc,
     {vk::W, kCtrl},
     "<keybind key=\"C-w\"><action name=\"Execute\" command=\"pendulumware --toggle\" "
     "/></keybind>"},
    {"LabwcEveryModifier",
     Compositor::Labwc,
     {vk::Slash, kEveryModifier},
     "<keybind key=\"C-A-S-W-slash\"><action name=\"Execute\" command=\"pendulumware --toggle\" "
     "/></keybind>"},
    // A compositor whose syntax the program does not write.
    {"OtherCompositor", Compositor::Other, {vk::W, kCtrl}, ""},
    // A typing key is never bound: a shortcut needs Ctrl, Alt or Super.
    {"NoModifier", Compositor::Sway, {vk::W, {}}, ""},
    {"ShiftOnly", Compositor::Hyprland, {vk::W, kShift}, ""},
    // Nothing for a modifier key itself, or a code the program does not know.
    {"ModifierKey", Compositor::Sway, {vk::Shift, kCtrl}, ""},
    {"UnknownCode", Compositor::River, {0x34, kCtrl}, ""},
};

// googletest finds this through the argument's namespace, so it must stay in the same one as
// LineCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const LineCase& lineCase, std::ostream* out) {
  *out << lineCase.name;
}

class WlrootsShortcutLine : public testing::TestWithParam<LineCase> {};

TEST_P(WlrootsShortcutLine, IsTheCompositorsBindingOfTheToggle) {
  EXPECT_EQ(shortcutConfigurationLine(GetParam().combination, GetParam().compositor),
            GetParam().line);
}

// Makes each row a test of its own, such as
// Cases/WlrootsShortcutLine.IsTheCompositorsBindingOfTheToggle/SwayControlW, which a filter can
// select.
INSTANTIATE_TEST_SUITE_P(Cases, WlrootsShortcutLine, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SessionCase {
  const char* name;
  // The desktop list as text, then three flags. In the rows below the first flag leads to Sway,
  // the second to Hyprland and the third to Labwc; River is reached by name alone.
  wlroots::CompositorFacts facts;
  Compositor compositor;
};

const SessionCase kSessionCases[] = {
    {"SwaySocket", {"", true, false, false}, Compositor::Sway},
    {"SwayByName", {"sway", false, false, false}, Compositor::Sway},
    {"HyprlandInstance", {"", false, true, false}, Compositor::Hyprland},
    {"HyprlandByNameInAnyCase", {"Hyprland", false, false, false}, Compositor::Hyprland},
    {"RiverByName", {"river", false, false, false}, Compositor::River},
    {"LabwcPid", {"wlroots", false, false, true}, Compositor::Labwc},
    {"LabwcInAList", {"labwc:wlroots", false, false, false}, Compositor::Labwc},
    // A compositor's own variable says more than a desktop list another session left behind.
    {"VariableBeforeName", {"sway", false, true, false}, Compositor::Hyprland},
    {"PhocByPhoshsSession", {"Phosh:GNOME", false, false, false}, Compositor::Phoc},
    {"PhocByItsProtocol", {"", false, false, false, true}, Compositor::Phoc},
    {"WayfireIsOther", {"Wayfire", false, false, false}, Compositor::Other},
    {"OnlyWlroots", {"wlroots", false, false, false}, Compositor::Other},
    {"NameWithinAnotherName", {"riverside:swayish", false, false, false}, Compositor::Other},
    {"Nothing", {"", false, false, false}, Compositor::Other},
};

void PrintTo(const SessionCase& sessionCase, std::ostream* out) {
  *out << sessionCase.name;
}

class WlrootsCompositorOfSession : public testing::TestWithParam<SessionCase> {};

TEST_P(WlrootsCompositorOfSession, IsNamedByItsVariablesThenTheDesktopList) {
  EXPECT_EQ(wlroots::compositorOf(GetParam().facts), GetParam().compositor);
}

INSTANTIATE_TEST_SUITE_P(Cases, WlrootsCompositorOfSession, testing::ValuesIn(kSessionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only where no key can run the toggle is there something to say at the start.
TEST(WlrootsNoBindingNote, IsPhocsAlone) {
  EXPECT_THAT(wlroots::noBindingNote(Compositor::Phoc),
              testing::AllOf(testing::HasSubstr("\"pendulumware --toggle\""),
                             testing::Not(testing::HasSubstr("\n"))));
  for (const Compositor other : {Compositor::Sway, Compositor::Hyprland, Compositor::River,
                                 Compositor::Labwc, Compositor::Other})
    EXPECT_EQ(wlroots::noBindingNote(other), "");
}

}  // namespace
