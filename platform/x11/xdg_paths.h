#pragma once
// The user's configuration folder as the XDG base directory rules name it.

#include <string>

namespace x11 {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config. Empty when neither is known.
std::string xdgConfigHome();

}  // namespace x11
