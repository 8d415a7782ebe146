/*
 * Cuts one entry at a time off a colon-separated list and compares it with a name, in place and
 * without copying. namesWlrootsCompositor runs that comparison for each name it knows until one
 * matches.
 */
#include "platform/wlroots/desktop_names.h"

#include <algorithm>
#include <cctype>

namespace wlroots {

bool desktopListNames(std::string_view list, std::string_view name) {
  const auto sameLetters = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  };
  while (true) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    // Lengths count too: the entry "riverside" does not match "river".
    if (std::equal(entry.begin(), entry.end(), name.begin(), name.end(), sameLetters))
      return true;
    // This was the last entry; npos + 1 would wrap to 0 and loop forever.
    if (colon == std::string_view::npos)
      return false;
    list.remove_prefix(colon + 1);
  }
}

bool namesWlrootsCompositor(std::string_view currentDesktop) {
  constexpr std::string_view kNames[] = {"labwc", "wayfire", "hyprland",
                                         "river", "phosh",   "wlroots"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](std::string_view name) { return desktopListNames(currentDesktop, name); });
}

}  // namespace wlroots
