#include "platform/wlroots/shortcut_configuration.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/virtual_key_codes.h"
#include "platform/wlroots/desktop_names.h"

namespace wlroots {

namespace {

// Virtual key code and the keysym name (xkbcommon's) of the key at its place on the US layout.
using KeyName = std::pair<uint16_t, std::string_view>;
// clang-format off
constexpr KeyName kKeyNames[] = {
    {vk::A, "a"}, {vk::B, "b"}, {vk::C, "c"}, {vk::D, "d"}, {vk::E, "e"}, {vk::F, "f"},
    {vk::G, "g"}, {vk::H, "h"}, {vk::I, "i"}, {vk::J, "j"}, {vk::K, "k"}, {vk::L, "l"},
    {vk::M, "m"}, {vk::N, "n"}, {vk::O, "o"}, {vk::P, "p"}, {vk::Q, "q"}, {vk::R, "r"},
    {vk::S, "s"}, {vk::T, "t"}, {vk::U, "u"}, {vk::V, "v"}, {vk::W, "w"}, {vk::X, "x"},
    {vk::Y, "y"}, {vk::Z, "z"},
    {vk::Digit0, "0"}, {vk::Digit1, "1"}, {vk::Digit2, "2"}, {vk::Digit3, "3"},
    {vk::Digit4, "4"}, {vk::Digit5, "5"}, {vk::Digit6, "6"}, {vk::Digit7, "7"},
    {vk::Digit8, "8"}, {vk::Digit9, "9"},
    {vk::Minus, "minus"}, {vk::Equal, "equal"}, {vk::LeftBracket, "bracketleft"},
    {vk::RightBracket, "bracketright"}, {vk::Backslash, "backslash"},
    {vk::Semicolon, "semicolon"}, {vk::Quote, "apostrophe"}, {vk::Grave, "grave"},
    {vk::Comma, "comma"}, {vk::Period, "period"}, {vk::Slash, "slash"},
    {vk::IsoSection, "less"},  // the extra key of ISO keyboards, beside the left Shift
    {vk::Return, "Return"}, {vk::Tab, "Tab"}, {vk::Space, "space"},
    {vk::Delete, "BackSpace"}, {vk::ForwardDelete, "Delete"}, {vk::Escape, "Escape"},
    {vk::Help, "Insert"},  // the PC keyboard has Insert where this key is
    {vk::Home, "Home"}, {vk::End, "End"}, {vk::PageUp, "Page_Up"}, {vk::PageDown, "Page_Down"},
    {vk::LeftArrow, "Left"}, {vk::RightArrow, "Right"}, {vk::UpArrow, "Up"},
    {vk::DownArrow, "Down"},
    {vk::F1, "F1"}, {vk::F2, "F2"}, {vk::F3, "F3"}, {vk::F4, "F4"}, {vk::F5, "F5"},
    {vk::F6, "F6"}, {vk::F7, "F7"}, {vk::F8, "F8"}, {vk::F9, "F9"}, {vk::F10, "F10"},
    {vk::F11, "F11"}, {vk::F12, "F12"},
    // The PC keyboard has Print, Scroll Lock and Pause where these are, and Menu takes a code
    // of its own: the keys the program shows by those names.
    {vk::F13, "Print"}, {vk::F14, "Scroll_Lock"}, {vk::F15, "Pause"}, {vk::Menu, "Menu"},
    {vk::F16, "F16"}, {vk::F17, "F17"}, {vk::F18, "F18"}, {vk::F19, "F19"}, {vk::F20, "F20"},
    {vk::Keypad0, "KP_0"}, {vk::Keypad1, "KP_1"}, {vk::Keypad2, "KP_2"}, {vk::Keypad3, "KP_3"},
    {vk::Keypad4, "KP_4"}, {vk::Keypad5, "KP_5"}, {vk::Keypad6, "KP_6"}, {vk::Keypad7, "KP_7"},
    {vk::Keypad8, "KP_8"}, {vk::Keypad9, "KP_9"}, {vk::KeypadDecimal, "KP_Decimal"},
    {vk::KeypadMultiply, "KP_Multiply"}, {vk::KeypadPlus, "KP_Add"},
    {vk::KeypadMinus, "KP_Subtract"}, {vk::KeypadDivide, "KP_Divide"},
    {vk::KeypadEnter, "KP_Enter"}, {vk::KeypadEquals, "KP_Equal"},
    {vk::KeypadClear, "Num_Lock"},  // the PC keyboard has Num Lock where this key is
    {vk::VolumeUp, "XF86AudioRaiseVolume"}, {vk::VolumeDown, "XF86AudioLowerVolume"},
    {vk::Mute, "XF86AudioMute"},
};
// clang-format on

// The modifiers as each compositor names them, in the order the line gives them: Ctrl, Alt,
// Shift, Super.
using ModifierNames = std::array<std::string_view, 4>;
constexpr platform::Modifiers kModifierBits[] = {platform::kCtrl, platform::kAlt, platform::kShift,
                                                 platform::kSuper};
constexpr ModifierNames kSwayModifiers = {"Ctrl", "Alt", "Shift", "Mod4"};
constexpr ModifierNames kHyprlandModifiers = {"CTRL", "ALT", "SHIFT", "SUPER"};
constexpr ModifierNames kRiverModifiers = {"Control", "Mod1", "Shift", "Mod4"};
constexpr ModifierNames kLabwcModifiers = {"C", "A", "S", "W"};

std::string_view keyName(uint32_t keyCode) {
  for (const auto& [code, name] : kKeyNames) {
    if (code == keyCode)
      return name;
  }
  return {};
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
    case Compositor::Other:
      break;
  }
  return {};
}

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

CompositorFacts compositorFactsOfEnvironment() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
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
  constexpr std::pair<std::string_view, Compositor> kNames[] = {
      {"sway", Compositor::Sway},
      {"hyprland", Compositor::Hyprland},
      {"river", Compositor::River},
      {"labwc", Compositor::Labwc},
  };
  for (const auto& [name, compositor] : kNames) {
    if (desktopListNames(facts.currentDesktop, name))
      return compositor;
  }
  return Compositor::Other;
}

std::string shortcutConfigurationLine(platform::KeyCombination combination, Compositor compositor) {
  const std::string_view key = keyName(combination.keyCode);
  if (key.empty() || !combination.modifiers.any(platform::kShortcutModifiers))
    return {};
  return lineFor(compositor, combination.modifiers, key);
}

}  // namespace wlroots
