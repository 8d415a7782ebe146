#pragma once
// The user's configuration folder as the XDG base directory rules name it.

#include <string>

namespace qtkit {

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config. Empty when neither is known.
std::string xdgConfigHome();

}  // namespace qtkit
