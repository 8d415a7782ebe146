#pragma once
// The program's own alerts among the windows sway reports. sway tells a window by its process
// and title only; the program knows which of its windows are alerts.

#include <string>

#include "platform/windows.h"

namespace sway {

// True when the window of process `pid` titled `title` is one of this program's alerts shown
// now (qtkit::ui::isAlert). The preferences window is an ordinary window and no alert.
bool isOwnAlertWindow(platform::ProcessId pid, const std::string& title);

}  // namespace sway
