#pragma once
// The socket a scripted compositor of a test listens on.

#include <string>

namespace wlroots_test {

// A listening Unix socket at `path`; -1 when none could be made.
int listeningSocket(const std::string& path);

}  // namespace wlroots_test
