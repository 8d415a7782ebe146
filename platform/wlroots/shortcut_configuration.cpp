#include "platform/wlroots/shortcut_configuration.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/keycodes/key_table.h"
#include "platform/wlroots/desktop_names.h"

namespace wlroots {

namespace {

// The modifiers as each compositor names them, in the order the line gives them: Ctrl, Alt,
// Shift, Super.
using ModifierNames = std::array<std::string_view, 4>;
constexpr platform::Modifiers kModifierBits[] = {platform::kCtrl, platform::kAlt, platform::kShift,
                                                 platform::kSuper};
constexpr ModifierNames kSwayModifiers = {"Ctrl", "Alt", "Shift", "Mod4"};
constexpr ModifierNames kHyprlandModifiers = {"CTRL", "ALT", "SHIFT", "SUPER"};
constexpr ModifierNames kRiverModifiers = {"Control", "Mod1", "Shift", "Mod4"};
constexpr ModifierNames kLabwcModifiers = {"C", "A", "S", "W"};

// The key's symbol on the US layout, by xkb's name, which every one of these compositors reads.
std::string_view keyName(uint32_t keyCode) {
  const keycodes::Key* key = keycodes::keyOfCode(keyCode);
  return key ? key->symbolName : std::string_view();
}

// The combination's modifiers by the compositor's names, each followed by `separator`.
std::string modifiers(platform::Modifiers bits, const ModifierNames& names,
                      std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (bits.has(kModifierBits[i]))
      text.append(names[i]).append(separator);
  }
  return text;
}

std::string lineFor(Compositor compositor, platform::Modifiers bits, std::string_view key) {
  const std::string k(key);
  switch (compositor) {
    case Compositor::Sway:
      return "bindsym --no-repeat " + modifiers(bits, kSwayModifiers, "+") + k +
             " exec pendulumware --toggle";
    case Compositor::Hyprland: {
      std::string names = modifiers(bits, kHyprlandModifiers, " ");
      names.pop_back();
      return "bind = " + names + ", " + k + ", exec, pendulumware --toggle";
    }
    case Compositor::River: {
      std::string names = modifiers(bits, kRiverModifiers, "+");
      names.pop_back();
      return "riverctl map normal " + names + " " + k + " spawn 'pendulumware --toggle'";
    }
    case Compositor::Labwc:
      return "<keybind key=\"" + modifiers(bits, kLabwcModifiers, "-") + k +
             "\"><action name=\"Execute\" command=\"pendulumware --toggle\" /></keybind>";
    case Compositor::Phoc:
    case Compositor::Other:
      break;
  }
  return {};
}

// A variable set to nothing counts as not set.
bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

CompositorFacts compositorFactsOfEnvironment() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  // An unset variable becomes an empty list, because no string can be made from a null pointer.
  return {desktop ? desktop : "", isSet("SWAYSOCK"), isSet("HYPRLAND_INSTANCE_SIGNATURE"),
          isSet("LABWC_PID")};
}

Compositor compositorOf(const CompositorFacts& facts) {
  if (facts.swaySocket)
    return Compositor::Sway;
  if (facts.hyprlandInstance)
    return Compositor::Hyprland;
  if (facts.labwcPid)
    return Compositor::Labwc;
  if (facts.phoshPrivate)
    return Compositor::Phoc;
  constexpr std::pair<std::string_view, Compositor> kNames[] = {
      {"sway", Compositor::Sway},   {"hyprland", Compositor::Hyprland},
      {"river", Compositor::River}, {"labwc", Compositor::Labwc},
      {"phosh", Compositor::Phoc},
  };
  for (const auto& [name, compositor] : kNames) {
    if (desktopListNames(facts.currentDesktop, name))
      return compositor;
  }
  return Compositor::Other;
}

std::string noBindingNote(Compositor compositor) {
  // Phosh grabs keys for gnome-settings-daemon, whose custom shortcuts run commands.
  if (compositor == Compositor::Phoc)
    return "phoc runs no command on a key of its own: nothing switches windows until something "
           "runs \"pendulumware --toggle\" (under Phosh, a custom shortcut in the keyboard "
           "settings can)";
  return {};
}

std::string shortcutConfigurationLine(platform::KeyCombination combination, Compositor compositor) {
  const std::string_view key = keyName(combination.keyCode);
  if (key.empty() || !combination.modifiers.any(platform::kShortcutModifiers))
    return {};
  return lineFor(compositor, combination.modifiers, key);
}

}  // namespace wlroots
