#pragma once
// Whether the shortcut switches between windows or between applications, as stored beside the
// shortcut.

#include <string>

// The key it is stored under: "switchWindows".
extern const std::string kSwitchWindowsKey;

// True when 1 is stored; 0, nothing, or any other value means between applications.
bool loadSwitchWindows();

// Stores 1 (between windows) or 0. A save the desktop refuses writes one line on standard error
// with the reason and returns false; what was stored stays.
bool saveSwitchWindows(bool windows);
