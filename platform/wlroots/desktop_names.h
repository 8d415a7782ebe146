#pragma once
// The names sessions on wlroots compositors give themselves in XDG_CURRENT_DESKTOP, a list of
// names separated by colons.

#include <string_view>

namespace wlroots {

// Whether the list holds the name, compared without regard to case; `name` is lower case.
bool desktopListNames(std::string_view list, std::string_view name);

// Whether the list names a compositor the wlroots desktop is for: labwc (whose list may say only
// "wlroots"), wayfire, Hyprland, river, or Phosh (phoc's session). Not sway: it has a desktop of
// its own.
bool namesWlrootsCompositor(std::string_view currentDesktop);

}  // namespace wlroots
