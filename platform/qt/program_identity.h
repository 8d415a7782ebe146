#pragma once
// How the program names itself on the desktop: window titles, the settings folder, the autostart
// entry, its alerts' window role.

namespace qtkit {
// Shown to the user (alert titles, the autostart entry's name).
inline constexpr const char* kProgramDisplayName = "Pendulumware";
// Used in file and folder names.
inline constexpr const char* kProgramFileName = "pendulumware";
// The window role (WM_WINDOW_ROLE on X11) of the program's alerts, for window managers' rules.
inline constexpr const char* kAlertWindowRole = "pendulumware-alert";
}  // namespace qtkit
