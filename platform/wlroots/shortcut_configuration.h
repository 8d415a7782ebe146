#pragma once
// The shortcut on these compositors is the compositor's own: the user binds the program's
// `--toggle` in the compositor's configuration, and the program shows the line to put there,
// in the syntax of the compositor it runs on.

#include <string>

#include "platform/keys.h"

namespace wlroots {

// The compositors whose configuration syntax the program writes, and phoc, which runs no
// command on a key of its own. Any other (wayfire, whose bindings take two lines in a section of
// their own) is Other.
enum class Compositor { Sway, Hyprland, River, Labwc, Phoc, Other };

// What the session's environment says of its compositor.
struct CompositorFacts {
  std::string currentDesktop;     // XDG_CURRENT_DESKTOP: names separated by colons
  bool swaySocket = false;        // SWAYSOCK is set
  bool hyprlandInstance = false;  // HYPRLAND_INSTANCE_SIGNATURE is set
  bool labwcPid = false;          // LABWC_PID is set
  bool phoshPrivate = false;      // the compositor offers phosh_private, phoc's protocol for Phosh
};
// The facts of this process's environment (phoshPrivate is the compositor's to tell).
CompositorFacts compositorFactsOfEnvironment();
// The compositor the facts name: a compositor's own variable or protocol first, then a name in
// the desktop list (any case; labwc's list may say only "wlroots"; Phosh's session is phoc's);
// Other when neither tells.
Compositor compositorOf(const CompositorFacts& facts);

// Where the compositor binds no key to a command, what is true of the shortcut there, as one
// line for the user; empty for any other.
std::string noBindingNote(Compositor compositor);

// The configuration line that makes the combination run `pendulumware --toggle`, once for each
// press (holding the keys toggles once), for example for Ctrl+Alt+W:
//   sway:     bindsym --no-repeat Ctrl+Alt+w exec pendulumware --toggle
//   Hyprland: bind = CTRL ALT, w, exec, pendulumware --toggle
//   river:    riverctl map normal Control+Mod1 w spawn 'pendulumware --toggle'
//   labwc:    <keybind key="C-A-w"><action name="Execute" command="pendulumware --toggle" />
//             </keybind>   (on one line)
// The key is named by its keysym on the US layout, the layout the program's key codes are named
// after; on another layout the binding is on the key that types that character. Empty for
// Phoc and Other, when the key has no name here (a modifier key itself, or a code the program does
// not know), when the combination carries other modifier bits than the four, or when it has none of
// Ctrl, Alt and Super (a typing key is never bound).
std::string shortcutConfigurationLine(platform::KeyCombination combination, Compositor compositor);

}  // namespace wlroots
