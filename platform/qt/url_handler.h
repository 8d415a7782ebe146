#pragma once
// Opening addresses with the desktop's handler for their scheme.

#include <string>

namespace qtkit {

// Hands `url` to xdg-open as one argument, without waiting for it. Only web and mail addresses
// are handed on: a file or a scheme that runs something on this machine is refused, and so is
// anything that is no valid address. False when refused or xdg-open could not be started.
bool openWithDesktopHandler(const std::string& url);

}  // namespace qtkit
