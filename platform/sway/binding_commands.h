#pragma once
// The sway commands of the program's hot-key bindings, and what a binding event's command says
// of a press of one.
//
// The program binds each combination once for each of xkb's four layout groups ("Group1+Ctrl+w"
// ... "Group4+Ctrl+w"). sway tells bindings apart by their combination and flags, a group among
// them: these are never the user's own binding of the combination (made in the configuration or
// at run time), which the program so never replaces and never unbinds, and they fire in every
// layout as a binding without a group does (sway prefers them to one).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/windows.h"

namespace sway {

// "pendulumware-<a nonce of 16 hex digits>-": tells one window system's bindings from another
// copy's, from those an earlier run left, and from the user's own `nop` bindings.
std::string newMarkerPrefix();

std::string focusCommand(platform::WindowNumber window);

// The bindsyms that bind `combination` (in bindsym's words, "Ctrl+w") for the hot key `id`: a
// `nop` naming it after `markerPrefix`, after the focus of `focused` when that is a window.
std::string bindCommands(const std::string& combination, const std::string& markerPrefix,
                         uint64_t id, platform::WindowNumber focused);
// The unbindsyms of the bindings bindCommands() makes, and of nothing else.
std::string unbindCommands(const std::string& combination);

// A press of one of the bindings bindCommands() made with `markerPrefix`, as its binding event's
// command tells it.
struct BindingPress {
  uint64_t id = 0;
  platform::WindowNumber focused = platform::kNoWindow;  // what the binding focused first
  friend bool operator==(const BindingPress&, const BindingPress&) = default;
};
// Nothing for any other command.
std::optional<BindingPress> bindingPressOf(const std::string& command,
                                           const std::string& markerPrefix);

}  // namespace sway
